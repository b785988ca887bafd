// A library that starts like tillo10 and stops short: it exports libtillo_create only, so a
// player loading it must name the first function it lacks.
#define TILLO10_BUILDING
#include "tillo10/libtillo10.h"

extern "C" LIBTILLO_API int LIBTILLO_CALL libtillo_create(libtillo_handle* handle) {
    *handle = nullptr;
    return -1;
}
