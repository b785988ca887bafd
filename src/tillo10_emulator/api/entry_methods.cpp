// One exported function per register method; each runs its entry of the method table.
#include "tillo10/libtillo10.h"

#include "api/api_support.h"
#include "methods/method_list.h"
#include "methods/method_table.h"

extern "C" {

#define TILLO10_EXPORT_METHOD(name, needsConnection)                                               \
    LIBTILLO_API int LIBTILLO_CALL libtillo_##name(libtillo_handle handle) {                       \
        return tillo10::withHandle(handle, -1, [](libtillo_device& device) {                       \
            return tillo10::runMethod(device, #name);                                              \
        });                                                                                        \
    }
TILLO10_METHODS(TILLO10_EXPORT_METHOD)
#undef TILLO10_EXPORT_METHOD

} // extern "C"
