#!/usr/bin/env bash
# Installs the Debian packages that the named jobs need, when they are missing.
#   scripts/deps.sh build|test|sanitize|fuzz|bench ...
set -euo pipefail

packages=(g++ cmake make pkg-config libtinyxml-dev)
for job in "$@"; do
  case "$job" in
    build) ;;
    test|sanitize) packages+=(libgtest-dev) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev) ;;
    *) echo "deps.sh: unknown job $job" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
