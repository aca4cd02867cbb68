/*
 * Keeps the one Hooks object that all callers share, made on first use.
 */
#include "runtime/page-hooks.hpp"

namespace GamePages {

Hooks& hooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace GamePages
