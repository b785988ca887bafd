// The access each tool command asks of the SCM and the service: only what its calls need, so a
// user given some rights on a service (as "dacl" gives the guest start and stop) can use them.
#pragma once

#include <windows.h>

constexpr DWORD kScmAccess = SC_MANAGER_CONNECT; // enough to open a service by name

constexpr DWORD kStartAccess = SERVICE_START | SERVICE_QUERY_STATUS;
constexpr DWORD kStopAccess = SERVICE_STOP | SERVICE_QUERY_STATUS;
constexpr DWORD kListDependentsAccess = SERVICE_ENUMERATE_DEPENDENTS; // asked for with stop
constexpr DWORD kDaclAccess = READ_CONTROL | WRITE_DAC;

constexpr DWORD kQueryAccess = SERVICE_QUERY_CONFIG;
constexpr DWORD kChangeConfigAccess = SERVICE_CHANGE_CONFIG; // describe, disable, enable
// delete reads the binary path first, to remove only the service's own event source after it
constexpr DWORD kDeleteAccess = DELETE | SERVICE_QUERY_CONFIG;
