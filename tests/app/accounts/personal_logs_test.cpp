// Known personal values typed into every grown-ups' form (the local sign-in, the student form,
// both feedback screens), through success and failure, with a log file open: neither the file
// nor any captured line may hold one of them in clear; the lines that name them show them masked.
#include "accounts_support.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace accounts_test;
using slate::tools::CollectorMode;
using slate::tools::FormCollector;

fs::path freshDir(const std::string& tag) {
    fs::path d = fs::temp_directory_path() / ("slate-personal-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

const char* const kChildName = "Ishaan Mehrotra";
const char* const kParentMobile = "9876543210";
const char* const kSchool = "Sunflower Public School";
const char* const kClass = "Nursery B";
const char* const kFeedback = "Ishaan likes the tracing, call me on 9812345678";

TEST(MaskedLogs, MaskKeepsOnlyTheFirstLetterOfWordsAndTheEndsOfNumbers) {
    struct Case {
        const char* value;
        const char* masked;
    } cases[] = {
        {"Asha", "A***"},
        {"Asha Verma", "A*** V****"},
        {"9876543210", "98******10"},
        {"+919876543210", "+91********10"},
        {"123456", "12**56"},
        {"12345", "1****"}, // too short to be a phone number: masked as a word
        {"आशा", "आ**"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slate::log::mask(c.value), c.masked) << c.value;
}

TEST(MaskedLogs, AValueMarkedPersonalIsMaskedInEveryLineThatRepeatsIt) {
    slate::log::Capture logs;
    slate::log::addPersonal("Zubeida Khan");
    slate::log::addPersonal("Zu"); // too short to hunt for
    slate::log::info("The server said: no such user Zubeida Khan (Zubeida Khan)");
    EXPECT_TRUE(logs.contains("The server said: no such user Z****** K*** (Z****** K***)"));
    slate::log::info("Zulu time");
    EXPECT_TRUE(logs.contains("Zulu time"));
    // Only where it stands alone: a class typed as "LKG" leaves a scene name whole.
    slate::log::addPersonal("LKG");
    slate::log::info("Scene loaded: LKGRealD1Demo; class LKG.");
    EXPECT_TRUE(logs.contains("Scene loaded: LKGRealD1Demo; class L**."));
}

class PersonalValues : public ::testing::Test {
  protected:
    PersonalValues() : dir(freshDir("personal-logs")), logFile(dir.string() + ".log") {
        fs::remove(logFile);
        slate::log::setFile(logFile);
        collector.start();
        bad.start();
        bad.setMode(CollectorMode::NotFound);
    }
    ~PersonalValues() override {
        slate::log::setFile("");
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::remove(logFile, ec);
    }
    std::string url(FormCollector& c) { return "http://127.0.0.1:" + std::to_string(c.port()) + "/f"; }
    std::string everyLog() {
        std::ifstream in(logFile);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str() + "\n" + allLogText(logs);
    }

    fs::path dir;
    std::string logFile;
    FormCollector collector{CollectorMode::Ok};
    FormCollector bad{CollectorMode::Ok};
    slate::log::Capture logs;
};

TEST_F(PersonalValues, NeverReachALogInClear) {
    {
        slate::testing::FixtureOptions o = slate::testing::nullRender();
        o.dataDir = dir;
        SceneFixture f(o);
        // The local sign-in: saved, then found again on the next launch.
        ASSERT_TRUE(f.load("LoginNew"));
        ASSERT_TRUE(settle(f)); // the screen looks for a saved user first, buttons off
        const std::string card = "Canvas/Card/EntryPanel/";
        type(f, card + "NameRow/NameInput", kChildName);
        type(f, card + "ClassRow/ClassInput", kClass);
        type(f, card + "MobileRow/MobileInput", kParentMobile);
        click(f, card + "SaveButton");
        ASSERT_TRUE(settle(f));
        f.relaunch();
        ASSERT_TRUE(f.load("LoginNew"));
        ASSERT_TRUE(settle(f));
        EXPECT_TRUE(logs.containsSubstring("AutoLogin: User found"));

        // The student form: refused by the server, then sent.
        for (FormCollector* c : {&bad, &collector}) {
            f.engine().setSetting("studentFormURL", url(*c));
            ASSERT_TRUE(f.load("StudentForm"));
            f.steps(2);
            type(f, "Canvas/Card/NameRow/StudentName", kChildName);
            type(f, "Canvas/Card/ClassRow/Class", kClass);
            type(f, "Canvas/Card/PhoneRow/PhoneNumber", kParentMobile);
            type(f, "Canvas/Card/SchoolRow/School", kSchool);
            sendAgreed(f, "Canvas/Card/SendButton");
            ASSERT_TRUE(waitFor(f, [&] {
                return logs.containsSubstring("Form submission failed") ||
                       logs.containsSubstring("Form submitted successfully");
            }));
        }
        // Both feedback screens, refused.
        f.engine().setSetting("feedbackFormURL", url(bad));
        for (const char* scene : {"BooksFeedback", "QuizFeedback"}) {
            logs.clear();
            ASSERT_TRUE(f.load(scene));
            f.steps(2);
            type(f, "Canvas/Card/FeedbackInput", kFeedback);
            sendAgreed(f, "Canvas/Card/SendButton");
            ASSERT_TRUE(waitFor(f, [&] { return logs.containsSubstring("Failed to submit feedback"); }));
        }
    }
    ASSERT_EQ(collector.posts().size(), 1u) << "the form did reach the server";
    const std::string all = everyLog();
    ASSERT_NE(all.find("SaveUserData called with"), std::string::npos) << all;
    for (const char* value : {kChildName, "Mehrotra", kParentMobile, kSchool, "Sunflower", kClass, kFeedback,
                              "9812345678", "Ishaan%20Mehrotra", "Ishaan+Mehrotra"})
        EXPECT_EQ(all.find(value), std::string::npos) << value << " is in a log:\n" << all;
    EXPECT_NE(all.find("Name: I***** M*******"), std::string::npos) << all;
    EXPECT_NE(all.find("Mobile: 98******10"), std::string::npos) << all;
}

} // namespace
