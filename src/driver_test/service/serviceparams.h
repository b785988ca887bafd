// Parameter numbers of the service operations: user memory, pictures, the low-level command, JSON
// tasks, firmware, the drawer and the buzzer.
#pragma once

namespace ServiceParam {

enum : int {
    // User memory.
    UserMemoryOperation = 65703,
    UserMemoryAddress = 65706,
    UserMemorySize = 65614, // the memory size after a size query; bytes to read for a read
    UserMemoryBytes = 65704,
    UserMemoryString = 65705,

    // A file for the register: a picture to load, or the firmware to flash.
    FilePath = 65585,

    // Picture memory.
    PictureScale = 65574,
    PictureNumber = 65586,

    // Low-level command.
    CommandText = 65557,
    CommandTimeout = 65556,
    CommandNoAnswer = 65561,
    CommandSubsystem = 65646,
    CommandAnswer = 65558,

    // A JSON task in, its answer out.
    JsonTask = 65645,

    // Reading records: which kind, and for the firmware the size of one record.
    RecordsKind = 65668,
    RecordSize = 65718,
    RecordData = 65719,

    // Buzzer.
    SoundFrequency = 65550,
    SoundDuration = 65551,

    // Drawer pulses.
    DrawerOnTime = 65553,
    DrawerOffTime = 65554,
    DrawerPulses = 65555,
};

// Operations of libtillo_user_memory_operation.
enum UserMemoryOperationCode : int {
    QueryUserMemorySize = 0,
    ReadUserMemoryBytes = 1,
    WriteUserMemoryBytes = 2,
    ReadUserMemoryString = 3,
    WriteUserMemoryString = 4,
    CommitUserMemory = 5,
};

// The records kind of the firmware, and the size of one of its records in bytes.
constexpr int FirmwareRecords = 3;
constexpr int FirmwareRecordSize = 2048;

} // namespace ServiceParam
