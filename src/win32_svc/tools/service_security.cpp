#include "service_security.h"

namespace {
wchar_t guestTrustee[] = L"GUEST"; // the entry points at it; it outlives every entry
}

EXPLICIT_ACCESS_W guestAccessEntry() {
    EXPLICIT_ACCESS_W entry{};
    BuildExplicitAccessWithNameW(&entry, guestTrustee, kGuestServiceRights, SET_ACCESS,
                                 NO_INHERITANCE);
    return entry;
}
