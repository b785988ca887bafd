// Rendak-svc-config <query|describe|disable|enable|delete> <service name>: shows a service's
// configuration, sets its description, disables it, enables it for demand start or deletes it.
// Always exits with 0.
#include "event_source_registration.h"
#include "heap_query.h"
#include "service_config_text.h"
#include "service_session.h"
#include "svc_tool_cli.h"
#include "tool_access.h"

#include <optional>

namespace {

wchar_t serviceDescription[] = L"Corvane Pelmar service";

// Reads one variable-size record of the service; on failure prints failureFormat with the error
// code (the query messages have no line end of their own) and returns false.
template <typename Call>
bool queryRecord(Call call, UniqueHeapMemory& record, const wchar_t* failureFormat,
                 const MessageSink& print) {
    DWORD error = 0;
    const HeapQuery query = queryIntoHeap(call, record, error);
    if (query == HeapQuery::Filled)
        return true;
    if (query == HeapQuery::OutOfMemory)
        error = ERROR_NOT_ENOUGH_MEMORY;
    print(formatText(failureFormat, static_cast<int>(error)));
    return false;
}

void doQuery(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session(systemServiceOpen());
    if (!openServiceSession(systemServiceOpen(), serviceName, kQueryAccess, session, print))
        return;
    const SC_HANDLE service = session.service.get();

    UniqueHeapMemory config;
    const auto queryConfig = [&](void* buffer, DWORD size, DWORD* needed) {
        return QueryServiceConfigW(service, static_cast<QUERY_SERVICE_CONFIGW*>(buffer), size,
                                   needed);
    };
    if (!queryRecord(queryConfig, config, L"QueryServiceConfig failed (%d)", print))
        return;

    UniqueHeapMemory description;
    const auto queryDescription = [&](void* buffer, DWORD size, DWORD* needed) {
        return QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, static_cast<BYTE*>(buffer),
                                    size, needed);
    };
    if (!queryRecord(queryDescription, description, L"QueryServiceConfig2 failed (%d)", print))
        return;

    print(serviceConfigText(serviceName, *static_cast<QUERY_SERVICE_CONFIGW*>(config.get()),
                            static_cast<SERVICE_DESCRIPTIONW*>(description.get())->lpDescription));
}

void doDescribe(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session(systemServiceOpen());
    if (!openServiceSession(systemServiceOpen(), serviceName, kChangeConfigAccess, session, print))
        return;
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
    ServiceSession session(systemServiceOpen());
    if (!openServiceSession(systemServiceOpen(), serviceName, kChangeConfigAccess, session, print))
        return;
    if (!ChangeServiceConfigW(session.service.get(), SERVICE_NO_CHANGE, startType,
                              SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr)) {
        print(lastErrorText(L"ChangeServiceConfig failed (%d)\n"));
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

// The binary path the SCM keeps for the service; nothing, with the error, when it cannot be read.
std::optional<std::wstring> binaryPathOf(SC_HANDLE service, DWORD& error) {
    UniqueHeapMemory config;
    const HeapQuery query = queryIntoHeap(
        [&](void* buffer, DWORD size, DWORD* needed) {
            return QueryServiceConfigW(service, static_cast<QUERY_SERVICE_CONFIGW*>(buffer), size,
                                       needed);
        },
        config, error);
    if (query == HeapQuery::OutOfMemory)
        error = ERROR_NOT_ENOUGH_MEMORY;
    if (query != HeapQuery::Filled)
        return std::nullopt;
    const wchar_t* path = static_cast<QUERY_SERVICE_CONFIGW*>(config.get())->lpBinaryPathName;
    return std::wstring(path ? path : L"");
}

// After the service is deleted, its event source goes too, but only one whose message file is
// the service's own program: a source of the same name that another program registered stays.
void removeEventSourceOf(const std::wstring& serviceName, const std::wstring& binaryPath,
                         const MessageSink& print) {
    RegistryFailure failure;
    if (removeOwnEventSource(serviceName, binaryPath, failure) == EventSourceRemoval::Failed)
        print(
            formatText(L"%ls failed (%d)\n", failure.failedCall, static_cast<int>(failure.error)));
}

void doDelete(const std::wstring& serviceName, const MessageSink& print) {
    ServiceSession session(systemServiceOpen());
    if (!openServiceSession(systemServiceOpen(), serviceName, kDeleteAccess, session, print))
        return;
    // Read before the deletion: afterwards the SCM no longer tells which program the service ran.
    DWORD configError = 0;
    const std::optional<std::wstring> binaryPath = binaryPathOf(session.service.get(), configError);
    if (!DeleteService(session.service.get())) {
        print(lastErrorText(L"DeleteService failed (%d)\n"));
        return;
    }
    print(L"Service deleted successfully\n");
    if (!binaryPath) {
        print(formatText(L"QueryServiceConfig failed (%d): the event source is kept\n",
                         static_cast<int>(configError)));
        return;
    }
    removeEventSourceOf(serviceName, *binaryPath, print);
}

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
    return runToolFromCommandLine(configTool);
}
