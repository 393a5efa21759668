// Replaces the buffers of cin, cout and cerr for the length of a test.
#ifndef KACOMMON_CAPTURE_H
#define KACOMMON_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

namespace kactest {

/// A string buffer that counts flushes.
class CountingBuf : public std::stringbuf {
public:
    int flushes = 0;

protected:
    int sync() override {
        ++flushes;
        return std::stringbuf::sync();
    }
};

class Console {
public:
    explicit Console(const std::string& input = "") : in_(input) {
        oldIn_ = std::cin.rdbuf(&in_);
        oldOut_ = std::cout.rdbuf(&out);
        oldErr_ = std::cerr.rdbuf(&err);
    }
    ~Console() {
        std::cin.rdbuf(oldIn_);
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
        std::cin.clear();
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    std::string outText() const { return out.str(); }
    std::string errText() const { return err.str(); }

    CountingBuf out, err;

private:
    std::stringbuf in_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

}  // namespace kactest

#endif
