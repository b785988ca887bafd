#include "api/api_support.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tillo10 {

int copyText(const QString& text, wchar_t* buffer, int size) {
    const std::wstring wide = text.toStdWString();
    if (buffer && size > 0) {
        const size_t count = std::min(wide.size(), static_cast<size_t>(size) - 1);
        std::copy_n(wide.data(), count, buffer);
        buffer[count] = L'\0';
    }
    return static_cast<int>(wide.size() + 1);
}

int copyBytes(const QByteArray& bytes, unsigned char* buffer, int size) {
    if (buffer && size > 0)
        std::memcpy(buffer, bytes.constData(), std::min(bytes.size(), size));
    return bytes.size();
}

} // namespace tillo10
