// Fails on purpose in the way its argument names, with the panic hooks
// installed, so tests can read the panic log it leaves beside itself.
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "app/panic_log.h"
#include "base/panic.h"

int main(int argc, char** argv) {
    app::install_panic_hooks();
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "check") == 0) {
        const int lines = 0;
        VELLORAN_CHECK(lines > 0);
    } else if (std::strcmp(what, "throw") == 0) {
        throw std::runtime_error("the index is out of range");
    } else if (std::strcmp(what, "fault") == 0) {
        RaiseException(0xE0000001, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    }
    return 0;
}
