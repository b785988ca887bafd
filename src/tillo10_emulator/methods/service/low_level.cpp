// The low-level command: bytes sent to one of the register's subsystems as they are, and the
// register's answer as hexadecimal text. The answer stays readable when the register refuses the
// command: it says why.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/models.h"
#include "register/service/low_level_commands.h"

#include <limits>

namespace tillo10 {

using namespace query;

namespace {

int runCommand(MethodContext& c) {
    const QString text = c.input.required(param::CommandText).toString();
    const int subsystemNumber = requiredInt(c, param::CommandSubsystem);
    optionalInRange(c, param::CommandTimeout, 0, 0, std::numeric_limits<int>::max());
    const bool waitForAnswer = !optionalBool(c, param::CommandNoAnswer);
    const QByteArray command = commandBytes(text);

    const ModelInfo* model = findModel(c.settings().model);
    const CommandAnswer answer =
        answerCommand(c.db(), model ? *model : *findModel(DefaultModelCode),
                      c.settings().serialNumber, subsystemNumber, command);
    // Without waiting, the driver hears nothing back: neither the answer nor a refusal.
    if (!waitForAnswer) {
        setString(c, param::CommandAnswer, QString());
        return 0;
    }
    c.setAnswer(param::CommandAnswer, Value::ofString(hexText(answer.bytes)));
    if (!answer.refusal.isEmpty())
        throw DeviceError(
            CommandRefused,
            QStringLiteral("ответ %1: %2").arg(hexText(answer.bytes), answer.refusal));
    return 0;
}

} // namespace

void addLowLevelMethods(MethodTable& table) {
    table.define("run_command", runCommand, Access::Read);
}

} // namespace tillo10
