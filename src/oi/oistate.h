// The private state of a kaoi console object.
#ifndef KACOMMON_OISTATE_H
#define KACOMMON_OISTATE_H

#include <istream>
#include <ostream>
#include <string>

namespace kaproject {

struct oistate {
    std::istream* in = nullptr;   // null: std::cin
    std::ostream* out = nullptr;  // null: std::cout
    std::ostream* err = nullptr;  // null: std::cerr
    std::string prefix;
};

}  // namespace kaproject

#endif
