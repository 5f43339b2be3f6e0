// Web addresses as dar3play shows them: a password written into an address
// (http://user:secret@host/...) never reaches the screen, a log, the remote protocol or the
// desktop's media panels; only the connection itself uses it.
#pragma once

#include <string>

// `location` with the password of its user information replaced by "***"
// ("http://user:***@host/x.mp3"); anything without one, paths included, comes back as it is.
std::string HidePassword(const std::string& location);
