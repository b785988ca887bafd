// Rendak-svc-config <query|describe|disable|enable|delete> <service name>: shows a service's
// configuration, sets its description, disables it, enables it for demand start or deletes it.
// Always exits with 0.
#include "heap_query.h"
#include "service_config_text.h"
#include "service_session.h"
#include "svc_tool_cli.h"

namespace {

// A writable array because SERVICE_DESCRIPTIONW's lpDescription is a non-const wide-string
// pointer.
wchar_t serviceDescription[] = L"Corvane Pelmar service";

void doQuery(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session;
    if (!openServiceSession(serviceName, SERVICE_QUERY_CONFIG, session, print))
        return;

    // The failure messages have no line end of their own.
    UniqueHeapMemory config;
    DWORD error = 0;
    // The lambda forwards the buffer, its size and the needed-size pointer to QueryServiceConfigW.
    // Only a Filled result lets the function go on.
    const HeapQuery configQuery = queryIntoHeap(
        [&](void* buffer, DWORD size, DWORD* needed) {
            return QueryServiceConfigW(session.service.get(),
                                       static_cast<QUERY_SERVICE_CONFIGW*>(buffer), size, needed);
        },
        config, error);
    if (configQuery != HeapQuery::Filled) {
        // Out of memory is reported as ERROR_NOT_ENOUGH_MEMORY, not as whatever `error` holds.
        if (configQuery == HeapQuery::OutOfMemory)
            error = ERROR_NOT_ENOUGH_MEMORY;
        print(formatText(L"QueryServiceConfig failed (%d)", static_cast<int>(error)));
        return;
    }

    UniqueHeapMemory description;
    const HeapQuery descriptionQuery = queryIntoHeap(
        [&](void* buffer, DWORD size, DWORD* needed) {
            return QueryServiceConfig2W(session.service.get(), SERVICE_CONFIG_DESCRIPTION,
                                        static_cast<BYTE*>(buffer), size, needed);
        },
        description, error);
    if (descriptionQuery != HeapQuery::Filled) {
        if (descriptionQuery == HeapQuery::OutOfMemory)
            error = ERROR_NOT_ENOUGH_MEMORY;
        print(formatText(L"QueryServiceConfig2 failed (%d)", static_cast<int>(error)));
        return;
    }

    // The string pointers inside QUERY_SERVICE_CONFIGW and SERVICE_DESCRIPTIONW point into their
    // own buffers. `config` and `description` must therefore stay alive until this print returns.
    print(serviceConfigText(serviceName, *static_cast<QUERY_SERVICE_CONFIGW*>(config.get()),
                            static_cast<SERVICE_DESCRIPTIONW*>(description.get())->lpDescription));
}

void doDescribe(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session;
    if (!openServiceSession(serviceName, SERVICE_CHANGE_CONFIG, session, print))
        return;
    // The description text is set from the fixed array above; the service name only chooses which
    // service gets it.
    SERVICE_DESCRIPTIONW description{serviceDescription};
    if (!ChangeServiceConfig2W(session.service.get(), SERVICE_CONFIG_DESCRIPTION, &description)) {
        print(L"ChangeServiceConfig2 failed\n");
        return;
    }
    print(L"Service description updated successfully.\n");
}

// Changes the start type only; every other setting stays as it is.
void setStartType(const std::wstring& serviceName, DWORD startType, const wchar_t* success,
                  const MessageSink& print) {
    ServiceSession session;
    if (!openServiceSession(serviceName, SERVICE_CHANGE_CONFIG, session, print))
        return;
    // SERVICE_NO_CHANGE for the service type and error control, and null for the path, group, tag,
    // dependencies, account, password and display name, leave those settings untouched.
    if (!ChangeServiceConfigW(session.service.get(), SERVICE_NO_CHANGE, startType,
                              SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr)) {
        // The error is read at once, before formatText or print could make other calls that change
        // it.
        const DWORD error = GetLastError();
        print(formatText(L"ChangeServiceConfig failed (%d)\n", static_cast<int>(error)));
        return;
    }
    print(success);
}

void doDisable(const std::wstring& serviceName, const MessageSink& print) {
    setStartType(serviceName, SERVICE_DISABLED, L"Service disabled successfully.\n", print);
}

void doEnable(const std::wstring& serviceName, const MessageSink& print) {
    setStartType(serviceName, SERVICE_DEMAND_START, L"Service enabled successfully.\n", print);
}

void doDelete(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session;
    // The service is opened with DELETE access only, which is all DeleteService needs.
    if (!openServiceSession(serviceName, DELETE, session, print))
        return;
    // DeleteService only marks the service for deletion; the system removes it once every handle
    // to it is closed.
    if (!DeleteService(session.service.get())) {
        const DWORD error = GetLastError();
        print(formatText(L"DeleteService failed (%d)\n", static_cast<int>(error)));
        return;
    }
    print(L"Service deleted successfully\n");
}

// Each command word is paired with its handler above; each handler takes the service name and a
// sink for its messages.
const ToolDefinition configTool{
    L"ERROR:\tIncorrect number of arguments\n\n",
    L"svcconfig",
    L"Command-line tool that configures a service.",
    {{L"query", doQuery},
     {L"describe", doDescribe},
     {L"disable", doDisable},
     {L"enable", doEnable},
     {L"delete", doDelete}},
};

} // namespace

int main() {
    // main takes no arguments and returns whatever runToolFromCommandLine returns.
    return runToolFromCommandLine(configTool);
}
