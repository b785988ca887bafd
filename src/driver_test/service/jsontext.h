// JSON texts exchanged with the driver: tasks rendered and answers parsed with JsonCpp.
#pragma once

#include <QString>

namespace Json {
class Value;
}

// `value` rendered by JsonCpp's styled writer (members in name order, three blanks of
// indentation per level), as text, with characters outside ASCII as they are, not escaped.
QString styledJsonText(const Json::Value& value);

// The driver's answer parsed (comments kept); what the reader could build when it is no valid
// JSON, null for an empty answer.
Json::Value parseJsonAnswer(const QString& answer);

// The answer re-indented by the styled writer. An answer that is no valid JSON is given back as
// it came, so that the operator sees what the register said.
QString reindentedJsonAnswer(const QString& answer);
