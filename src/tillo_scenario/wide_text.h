// The driver's texts are wchar_t (UTF-16 on Windows, UTF-32 elsewhere); a scenario keeps them as
// UTF-8. What is no character on the way (a lone surrogate, a code above U+10FFFF, a malformed
// UTF-8 sequence) becomes U+FFFD, so a conversion never fails.
#pragma once

#include <string>
#include <string_view>

namespace scenario {

std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

} // namespace scenario
