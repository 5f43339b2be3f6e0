// The desktop's media control: a private session bus (dbus-daemon) started by the test, and
// playerctl driving dar3play through it as media keys and panels would.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/background_process.h"
#include "tests/support/wait.h"
#include "tests/tools/dar3play/dar3play_runner.h"

namespace {

using std::chrono::milliseconds;

class Mpris : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult bus = RunCommand("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    if (bus.status != 0) GTEST_SKIP() << "no dbus-daemon: " << bus.err;
    std::istringstream lines(bus.out);
    std::getline(lines, address_);
    lines >> bus_pid_;
    ASSERT_FALSE(address_.empty());
    ASSERT_GT(bus_pid_, 0);
    if (RunCommand("command -v playerctl").status != 0) GTEST_SKIP() << "playerctl is not installed";
  }

  void TearDown() override {
    if (player_pid_ > 0) {
      kill(player_pid_, SIGTERM);
      test_support::WaitUntil([&] { return kill(player_pid_, 0) != 0; }, milliseconds(3000), milliseconds(20));
    }
    if (bus_pid_ > 0) kill(bus_pid_, SIGTERM);
  }

  // A tone of `seconds`, tagged.
  std::string Song(const std::string& name, const std::string& title, int seconds = 10) {
    const std::string wav = (scratch_ / (name + ".wav")).string(), mp3 = (scratch_ / (name + ".mp3")).string();
    EXPECT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 " + Quote(wav) + " synth " + std::to_string(seconds) +
                         " sine 440 gain -12")
                  .status,
              0);
    EXPECT_EQ(RunCommand("lame --quiet -b 64 " + Quote(wav) + " " + Quote(mp3)).status, 0);
    EXPECT_EQ(RunCommand("id3v2 -t " + Quote(title) + " -a 'Jed Band' -A 'City Lights' " + Quote(mp3)).status, 0);
    return Quote(mp3);
  }

  // Starts dar3play in the background on the private bus.
  void Start(const std::string& arguments) {
    const RunResult r = RunCommand("DBUS_SESSION_BUS_ADDRESS=" + Quote(address_) + " " + Quote(Dar3playPath()) + " " +
                                   arguments + " >/dev/null 2>&1 & echo $!");
    player_pid_ = std::atoi(r.out.c_str());
    ASSERT_GT(player_pid_, 0);
  }

  // playerctl's answer, without its line end.
  std::string Ctl(const std::string& arguments) {
    std::string out =
        RunCommand("DBUS_SESSION_BUS_ADDRESS=" + Quote(address_) + " playerctl -p dar3play " + arguments).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  bool Becomes(const std::string& arguments, const std::string& wanted) {
    return test_support::WaitUntil([&] { return Ctl(arguments) == wanted; }, milliseconds(5000), milliseconds(50));
  }

  ScratchDir scratch_;
  std::string address_;
  int bus_pid_ = 0;
  int player_pid_ = 0;
};

TEST_F(Mpris, PlayerctlSeesAndDrivesThePlayer) {
  const std::string first = Song("first", "First Song"), second = Song("second", "Second Song");
  Start("--output null " + first + " " + second);
  ASSERT_TRUE(Becomes("status", "Playing")) << Ctl("status");
  EXPECT_EQ(Ctl("metadata title"), "First Song");
  EXPECT_EQ(Ctl("metadata artist"), "Jed Band");
  EXPECT_EQ(Ctl("metadata album"), "City Lights");
  EXPECT_EQ(Ctl("metadata mpris:length"), "10000000");

  // --follow hears the PropertiesChanged signals rather than asking.
  const std::string followed = (scratch_ / "followed").string();
  RunCommand("(DBUS_SESSION_BUS_ADDRESS=" + Quote(address_) + " timeout 10 playerctl -p dar3play --follow status > " +
             Quote(followed) + " 2>&1 &)");
  ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::ReadFileText(followed) == "Playing\n"; },
                                      milliseconds(5000), milliseconds(20)));
  Ctl("pause");
  EXPECT_TRUE(Becomes("status", "Paused"));
  Ctl("play");
  EXPECT_TRUE(Becomes("status", "Playing"));
  EXPECT_TRUE(
      test_support::WaitUntil([&] { return test_support::ReadFileText(followed) == "Playing\nPaused\nPlaying\n"; },
                              milliseconds(5000), milliseconds(20)))
      << test_support::ReadFileText(followed);
  Ctl("play-pause");
  EXPECT_TRUE(Becomes("status", "Paused"));
  Ctl("play-pause");
  EXPECT_TRUE(Becomes("status", "Playing"));

  Ctl("position 6");
  const double at = std::atof(Ctl("position").c_str());
  EXPECT_GE(at, 5.9);
  EXPECT_LT(at, 8.0);
  Ctl("volume 0.4");
  EXPECT_TRUE(Becomes("volume", "0.400000"));

  Ctl("next");
  EXPECT_TRUE(Becomes("metadata title", "Second Song")) << Ctl("metadata title");
  EXPECT_LT(std::atof(Ctl("position").c_str()), 3.0);

  // Stopped, the player waits for Play instead of ending.
  Ctl("stop");
  EXPECT_TRUE(Becomes("status", "Stopped"));
  Ctl("play");
  EXPECT_TRUE(Becomes("status", "Playing"));
  Ctl("stop");
  EXPECT_TRUE(Becomes("status", "Stopped"));
}

TEST_F(Mpris, TheTrackAddressIsAUriAndNeverHoldsAPassword) {
  Song("web", "Web Song", 3);
  const std::string local_song = Song("my song", "Local Song", 3);
  BackgroundProcess server("exec python3 " + Quote(WEB_FILE_SERVER) + " " + Quote(scratch_.path().string()));
  std::string port;
  ASSERT_TRUE(server.ReadLine(&port, std::chrono::seconds(10))) << "the test server did not start";
  Start("--output null " + Quote("http://jed:s3cret@127.0.0.1:" + port + "/web.mp3") + " " + local_song);
  EXPECT_TRUE(Becomes("metadata xesam:url", "http://jed:***@127.0.0.1:" + port + "/web.mp3"))
      << Ctl("metadata xesam:url");
  Ctl("next");
  EXPECT_TRUE(Becomes("metadata xesam:url", "file://" + (scratch_ / "my%20song.mp3").string()))
      << Ctl("metadata xesam:url");
}

TEST_F(Mpris, WithoutASessionBusItPlaysAsBefore) {
  const std::string song = Song("song", "Song", 1);
  const RunResult r = RunCommand("DBUS_SESSION_BUS_ADDRESS=unix:path=" + Quote((scratch_ / "no-bus").string()) +
                                 " JED_HEADLESS=1 " + Quote(Dar3playPath()) + " --output null " + song);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Playing 1/1: Song - Jed Band (0:01)\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
