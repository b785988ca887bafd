// The register's memories: the user memory (its size; bytes and strings at an address; saving
// what was written) and the picture memory (a picture file loaded under the next number; all
// pictures cleared).
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/memory.h"
#include "register/printing/picture_file.h"
#include "register/service/user_memory.h"

namespace tillo10 {

using namespace query;

namespace {

// The operation codes of user_memory_operation. requiredChoice rejects any other value before the
// switch.
enum UserMemoryOperation {
    QuerySize = 0,
    ReadBytes = 1,
    WriteBytes = 2,
    ReadString = 3,
    WriteString = 4,
    Commit = 5,
};

// Writes stay pending until the Commit operation. A reboot or power-off discards whatever was not
// committed.
int userMemoryOperation(MethodContext& c) {
    const int operation =
        requiredChoice(c, param::UserMemoryOperation,
                       {QuerySize, ReadBytes, WriteBytes, ReadString, WriteString, Commit});
    UserMemory memory(c.db());
    switch (operation) {
    case QuerySize:
        // The size reported is the constant UserMemorySize, not a value read from the database.
        setInt(c, param::Count, UserMemorySize);
        break;
    case ReadBytes:
        // Reading bytes needs both an address and a count. Reading a string needs only the
        // address.
        setBytes(
            c, param::UserMemoryBytes,
            memory.read(requiredInt(c, param::UserMemoryAddress), requiredInt(c, param::Count)));
        break;
    case WriteBytes:
        memory.write(requiredInt(c, param::UserMemoryAddress),
                     c.input.required(param::UserMemoryBytes).toBytes());
        break;
    case ReadString:
        setString(c, param::UserMemoryString,
                  memory.readString(requiredInt(c, param::UserMemoryAddress)));
        break;
    case WriteString:
        memory.writeString(requiredInt(c, param::UserMemoryAddress),
                           c.input.required(param::UserMemoryString).toString());
        break;
    case Commit:
        memory.commit();
        break;
    }
    return 0;
}

// The picture is kept at its size on paper: it must fit on the printer's line.
int uploadPicture(MethodContext& c) {
    const QString path = c.input.required(param::FilePath).toString();
    // Scale is a percentage from 1 to 1000, and 100 when unset. The width checked is the one
    // readPictureFile returns at that scale.
    const int scale = optionalInRange(c, param::Scale, 100, 1, 1000);
    const PictureFile file = readPictureFile(path, scale);
    // The picture is kept at its printed size, so it must fit the printer's line. For example, a
    // picture that readPictureFile reports as 800 dots wide fails on a line of 576 dots.
    if (file.width > lineDots(c))
        throw DeviceError(InvalidParameter,
                          QStringLiteral("картинка «%1» в масштабе %2% шириной %3 точек не "
                                         "помещается на ленту шириной %4 точек")
                              .arg(file.fileName)
                              .arg(scale)
                              .arg(file.width)
                              .arg(lineDots(c)));
    // Only the width and height are stored. The number addPicture gives the picture becomes the
    // result.
    setInt(c, param::PictureNumber, addPicture(c.db(), {file.width, file.height}));
    return 0;
}

// Replaces the picture list with an empty one, so all stored pictures are removed at once.
int clearPictures(MethodContext& c) {
    setPictures(c.db(), {});
    return 0;
}

} // namespace

// All three memory methods are Write.
void addMemoryMethods(MethodTable& table) {
    table.define("user_memory_operation", userMemoryOperation, Access::Write);
    table.define("upload_picture_from_file", uploadPicture, Access::Write);
    table.define("clear_pictures", clearPictures, Access::Write);
}

} // namespace tillo10
