// Web addresses as shown: the password of the user part is masked, and nothing else changes.
#include "tools/dar3play/net/shown_url.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownUrl, MasksThePasswordAndLeavesEverythingElse) {
  EXPECT_EQ(ShownUrl("http://jed:s3cret@radio.example:8000/live.mp3"), "http://jed:***@radio.example:8000/live.mp3");
  EXPECT_EQ(ShownUrl("https://jed:a:b@host"), "https://jed:***@host") << "a colon inside the password";
  EXPECT_EQ(ShownUrl("http://jed:p%40ss@host/x.mp3?q=1#f"), "http://jed:***@host/x.mp3?q=1#f");
  // Nothing to hide: a user name alone, no user part, an @ only after the host.
  EXPECT_EQ(ShownUrl("http://jed@host/x.mp3"), "http://jed@host/x.mp3");
  EXPECT_EQ(ShownUrl("http://host:8000/x.mp3"), "http://host:8000/x.mp3");
  EXPECT_EQ(ShownUrl("http://host/x.mp3?mail=a:b@c"), "http://host/x.mp3?mail=a:b@c");
  EXPECT_EQ(ShownUrl("http://host/a@b:c"), "http://host/a@b:c");
  EXPECT_EQ(ShownUrl("song.mp3"), "song.mp3");
  EXPECT_EQ(ShownUrl(""), "");
}

}  // namespace
