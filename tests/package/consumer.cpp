// Builds against the installed header and library only.
#include <cstdio>
#include <cstring>

#include <kacommon.h>

int main() {
    kaproject::kacfg cfg("Consumer", nullptr, nullptr, nullptr, "made by the consumer");
    char* v = nullptr;
    cfg.getValue(v);
    // The first constructor argument names the root element, and the cursor stands on it from the
    // start, so value, level 0 and kind are read without a next call.
    bool ok = v && std::strcmp(v, "Consumer") == 0 && cfg.level(kaproject::kacfg::levelNA) == 0 &&
              cfg.getType() == kaproject::kacfg::entElement;
    kaproject::kacfg::free(v);
    kaproject::kaoi oi;
    oi.mod("consumer");
    oi.dsp(kaproject::kaoi::lvlInfo, ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
