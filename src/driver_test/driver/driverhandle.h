// The window's one driver handle. It owns the library's handle (made in the constructor,
// destroyed in the destructor) and is the only way the window reaches the library: each function
// below is the C function of the same name without "libtillo_" and the handle. While a recording
// is on, every call made through it, what it passed and what it got back, goes into the recorder
// as one step of a scenario; the settings calls and the properties dialog configure the handle
// and are not steps.
#pragma once

#include "recorder.h"
#include "tillo10/libtillo10.h"

class DriverHandle {
public:
    using Method = int(LIBTILLO_CALL*)(libtillo_handle);

    DriverHandle();
    ~DriverHandle();
    DriverHandle(const DriverHandle&) = delete;
    DriverHandle& operator=(const DriverHandle&) = delete;

    // Settings and the properties dialog: not recorded.
    int getSettings(wchar_t* buffer, int size);
    int setSettings(const wchar_t* settings);
    int setSingleSetting(const wchar_t* name, const wchar_t* value);
    int applySingleSettings();
    int showProperties(int parentType, void* parent);

    int isOpened();
    int run(Method method);

    void setParamInt(int id, int value);
    void setParamDouble(int id, double value);
    void setParamBool(int id, int value);
    void setParamStr(int id, const wchar_t* value);
    void setParamDateTime(int id, int year, int month, int day, int hour, int minute, int second);
    void setParamByteArray(int id, const unsigned char* value, int size);

    int getParamInt(int id);
    double getParamDouble(int id);
    int getParamBool(int id);
    void getParamDateTime(int id, int* year, int* month, int* day, int* hour, int* minute,
                          int* second);
    int getParamStr(int id, wchar_t* buffer, int size);
    int getParamByteArray(int id, unsigned char* buffer, int size);

    int errorCode();
    int errorDescription(wchar_t* buffer, int size);
    // The library's log, which takes no handle; recorded all the same, as the operator's step.
    int logWrite(const wchar_t* tag, int level, const wchar_t* message);

    // Starts a new recording: the library's version, the local time and whether the connection
    // is open make its header.
    void startRecording();
    void stopRecording();
    const scenario::Recorder& recording() const { return recorder; }

private:
    // Adds the call that `describe` builds, only while recording: off, a call costs one look.
    template <class Describe> void record(Describe describe) {
        if (recorder.recording())
            recorder.add(describe());
    }

    libtillo_handle handle = nullptr;
    scenario::Recorder recorder;
};
