// One exported function per register method; each runs its entry of the method table.
#include "tillo10/libtillo10.h"

#include "api_support.h"
#include "method_list.h"
#include "method_table.h"

extern "C" {

#define TILLO10_EXPORT_METHOD(name, needsConnection)                                               \
    LIBTILLO_API int LIBTILLO_CALL libtillo_##name(libtillo_handle handle) {                       \
        return tillo10::guarded(-1, [handle] { return tillo10::runMethod(handle, #name); });       \
    }
TILLO10_METHODS(TILLO10_EXPORT_METHOD)
#undef TILLO10_EXPORT_METHOD

} // extern "C"
