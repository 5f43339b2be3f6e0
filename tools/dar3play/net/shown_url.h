#pragma once
// A web address as dar3play shows it: on the status line, in errors, in --info and in logs.
#include <string>

// `url` with the password of its user part replaced by "***" ("http://me:***@host/a.mp3");
// an address without one comes back as it is.
std::string ShownUrl(const std::string& url);
