// One echo request through the system's ping tool, as the link tests send it.
#pragma once
#include <QString>

namespace PingTool {

// The address in plain decimal when it is four dot-separated numbers of one to
// three digits within 0-255 ("010.000.000.001" is 10.0.0.1: ping would read a
// leading zero as octal); empty otherwise. Nothing else reaches ping, so a
// typed text can never turn into one of its options.
QString dottedIPv4(const QString &typed);

// Sends one request to a typed address and says whether an answer came within
// waitMs; a ping still running then is ended by its own handle. A refused
// address or a missing tool is logged and counts as unanswered.
bool pingOnce(const QString &typed, int waitMs);

} // namespace PingTool
