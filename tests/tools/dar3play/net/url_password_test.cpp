// Addresses as dar3play shows them: the password goes, whatever else the address holds, and
// nothing that only looks like one is touched.
#include "tools/dar3play/net/url_password.h"

#include <gtest/gtest.h>

namespace {

TEST(HidePassword, HidesThePasswordOfTheUserInformationOnly) {
  EXPECT_EQ(HidePassword("http://jed:s3cret@host/x.mp3"), "http://jed:***@host/x.mp3");
  EXPECT_EQ(HidePassword("HTTPS://jed:s3cret@radio.example:8443/live?x=1#a"),
            "HTTPS://jed:***@radio.example:8443/live?x=1#a");
  EXPECT_EQ(HidePassword("http://jed:s3cret@host"), "http://jed:***@host");
  EXPECT_EQ(HidePassword("http://jed:@host/x"), "http://jed:***@host/x");
  EXPECT_EQ(HidePassword("https://jed:a:b@host"), "https://jed:***@host") << "a colon inside the password";
  EXPECT_EQ(HidePassword("http://jed:s3cret@radio.example:8000/x.mp3?q=1#f"),
            "http://jed:***@radio.example:8000/x.mp3?q=1#f");
  // Written %40, or bare: either way the user information ends at the authority's last '@'.
  EXPECT_EQ(HidePassword("http://jed:p%40ss@host/x"), "http://jed:***@host/x");
  EXPECT_EQ(HidePassword("http://jed:p@ss@host/x"), "http://jed:***@host/x");
}

TEST(HidePassword, APasswordThatBreaksTheAddressIsHiddenToo) {
  // A bare '/', '?' or '#' ends the authority inside the password; libcurl then refuses the
  // address, and the message that says so must not show it.
  EXPECT_EQ(HidePassword("http://jed:pa/ss@host/x.mp3"), "http://jed:***@host/x.mp3");
  EXPECT_EQ(HidePassword("http://jed:pa?ss@host/x.mp3"), "http://jed:***@host/x.mp3");
  EXPECT_EQ(HidePassword("http://jed:pa#ss@host/"), "http://jed:***@host/");
}

TEST(HidePassword, LeavesEverythingElseAsItIs) {
  for (const char* kept : {"http://jed@host/x.mp3", "http://host:8000/@home/a:b.mp3", "http://host/?q=a:b@c",
                           "http://host/a@b:c", "http://host/x.mp3?mail=a:b@c", "song.mp3", "http://host", "http://",
                           "http:///x", "/music/a:b@c.mp3", "a:b@c.mp3", "-", "", "://a:b@c"}) {
    EXPECT_EQ(HidePassword(kept), kept);
  }
}

}  // namespace
