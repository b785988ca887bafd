// The access entry with which "dacl" opens a service to the built-in guest account.
#pragma once

#include <windows.h>
#include <aclapi.h>

// Start, stop, read its security and query its status; never delete or change it.
constexpr DWORD kGuestServiceRights =
    SERVICE_START | SERVICE_STOP | READ_CONTROL | SERVICE_QUERY_STATUS;

// Trustee "GUEST" by name, kGuestServiceRights, replacing whatever the guest had, not inherited.
EXPLICIT_ACCESS_W guestAccessEntry();
