// scripts/install-missing.sh against recorded `apt-get -s install` plans:
// apt-get, dpkg-query, dpkg and id are stand-ins first on PATH, so the
// decision (install with the upgrades the plan needs, or refuse a removal or
// a downgrade, naming it) is tested without root or a package archive.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace {

// Each stand-in appends its command line to $STUB/calls.
const char *kAptGet = R"SH(#!/bin/sh
echo "apt-get $*" >> "$STUB/calls"
case " $* " in
  *" -s "*) [ ! -f "$STUB/plan" ] || cat "$STUB/plan"; exit "$(cat "$STUB/plan-rc" 2>/dev/null || echo 0)" ;;
esac
exit 0
)SH";
// dpkg-query -W -f='${Status}' PKG: installed when PKG is a line of $STUB/installed.
const char *kDpkgQuery = R"SH(#!/bin/sh
echo "dpkg-query $*" >> "$STUB/calls"
for last; do :; done
grep -qxF -- "$last" "$STUB/installed" 2>/dev/null || exit 1
printf 'install ok installed'
)SH";
// Version comparison is the real dpkg's; anything else would be a change.
const char *kDpkg = R"SH(#!/bin/sh
echo "dpkg $*" >> "$STUB/calls"
[ "$1" = --compare-versions ] || exit 99
exec /usr/bin/dpkg "$@"
)SH";
const char *kId = R"SH(#!/bin/sh
[ "$1" = -u ] && cat "$STUB/uid"
)SH";

struct Outcome {
    int status = -1;
    std::string out, err, calls;
};

class InstallMissing : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/install-missing-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0755), 0);
        for (auto [name, text] : {std::pair{"apt-get", kAptGet}, {"dpkg-query", kDpkgQuery},
                                  {"dpkg", kDpkg}, {"id", kId}}) {
            std::string p = dir_ + "/bin/" + name;
            ASSERT_TRUE(tt::writeFile(p, text));
            ASSERT_EQ(chmod(p.c_str(), 0755), 0);
        }
        ASSERT_TRUE(tt::writeFile(dir_ + "/uid", "0\n"));
        ASSERT_TRUE(tt::writeFile(dir_ + "/installed", "cmake\n"));
    }
    void TearDown() override {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    Outcome run(const std::vector<std::string> &pkgs) {
        Outcome r;
        const std::string script = tt::sourceDir() + "/scripts/install-missing.sh";
        const std::string out = dir_ + "/out", err = dir_ + "/err";
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            std::string path = dir_ + "/bin:" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
            setenv("PATH", path.c_str(), 1);
            setenv("STUB", dir_.c_str(), 1);
            std::vector<const char *> argv = {"/bin/sh", script.c_str()};
            for (auto &p : pkgs)
                argv.push_back(p.c_str());
            argv.push_back(nullptr);
            execv("/bin/sh", (char **)argv.data());
            _exit(127);
        }
        int st = 0;
        if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st))
            r.status = WEXITSTATUS(st);
        r.out = tt::readFile(out);
        r.err = tt::readFile(err);
        r.calls = tt::readFile(dir_ + "/calls");
        return r;
    }
    void plan(const std::string &text, int rc = 0) {
        ASSERT_TRUE(tt::writeFile(dir_ + "/plan", text));
        ASSERT_TRUE(tt::writeFile(dir_ + "/plan-rc", std::to_string(rc) + "\n"));
    }

    std::string dir_;
};

const char *kInstall = "apt-get install -y -qq --no-install-recommends --no-remove";

// apt-get is asked only to update its lists, simulate and install, never with
// an --allow- option; dpkg only to compare versions.
void expectNoWideChange(const Outcome &r) {
    std::istringstream lines(r.calls);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tool, word, verb;
        words >> tool;
        if (tool == "apt-get") {
            while (words >> word) {
                EXPECT_NE(word.rfind("--allow-", 0), 0u) << line;
                if (verb.empty() && word[0] != '-')
                    verb = word;
            }
            EXPECT_TRUE(verb == "update" || verb == "install") << line;
        } else if (tool == "dpkg") {
            words >> word;
            EXPECT_EQ(word, "--compare-versions") << line;
        }
    }
}

// Recorded plans of `apt-get -s install --no-install-recommends gtest-x ninja-x`.
struct PlanCase {
    const char *name;
    const char *plan;
    int status;
    bool installs;
    bool refused;  // a removal or a downgrade: "nothing installed"
    std::vector<std::string> told;  // in stdout (installed) or stderr (refused)
};

const PlanCase kPlans[] = {
    {"OnlyNewPackages",
     "NOTE: This is only a simulation!\n"
     "Reading package lists...\n"
     "The following NEW packages will be installed:\n"
     "  gtest-x ninja-x\n"
     "0 upgraded, 2 newly installed, 0 to remove and 21 not upgraded.\n"
     "Inst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n"
     "Inst ninja-x (1.11.1-2~deb12u1 Debian:12.8/stable [amd64])\n"
     "Conf gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n"
     "Conf ninja-x (1.11.1-2~deb12u1 Debian:12.8/stable [amd64])\n",
     0, true, false, {}},
    {"NewPackagesWithTheUpgradesTheyNeed",
     "The following packages will be upgraded:\n"
     "  e2fsprogs libzstd1 libkrb5-3\n"
     "3 upgraded, 2 newly installed, 0 to remove and 18 not upgraded.\n"
     "Inst libzstd1 [1.5.4+dfsg2-5] (1.5.4+dfsg2-5+deb12u1 Debian:12.8/stable [amd64])\n"
     "Inst e2fsprogs [1.47.0-2] (1.47.0-2+b1 Debian:12.8/stable [amd64]) []\n"
     "Inst libkrb5-3 [1.20.1-2] (1.20.1-2+deb12u2 Debian-Security:12/stable-security [amd64])\n"
     "Inst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n"
     "Inst ninja-x (1.11.1-2~deb12u1 Debian:12.8/stable [amd64])\n"
     "Conf libzstd1 (1.5.4+dfsg2-5+deb12u1 Debian:12.8/stable [amd64])\n",
     0, true, false,
     {"libzstd1 1.5.4+dfsg2-5 -> 1.5.4+dfsg2-5+deb12u1", "e2fsprogs 1.47.0-2 -> 1.47.0-2+b1",
      "libkrb5-3 1.20.1-2 -> 1.20.1-2+deb12u2"}},
    // An epoch makes the shorter-looking version the newer one.
    {"AnEpochIsAnUpgrade",
     "Inst libfoo [2.9-1] (1:2.0-1 Debian:12.8/stable [amd64])\n"
     "Inst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n",
     0, true, false, {"libfoo 2.9-1 -> 1:2.0-1"}},
    {"ARemovalIsRefused",
     "The following packages will be REMOVED:\n"
     "  libold1\n"
     "Remv libold1 [0.9-3]\n"
     "Inst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n"
     "Inst ninja-x (1.11.1-2~deb12u1 Debian:12.8/stable [amd64])\n",
     1, false, true, {"remove libold1 [0.9-3]"}},
    {"APurgeIsRefused", "Purg libold1 [0.9-3]\nInst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n", 1,
     false, true, {"remove libold1 [0.9-3]"}},
    {"ADowngradeIsRefused",
     "Inst libtiff6 [4.5.0-6+deb12u1] (4.5.0-6 Debian:12.8/stable [amd64])\n"
     "Inst libzstd1 [1.5.4+dfsg2-5] (1.5.4+dfsg2-5+deb12u1 Debian:12.8/stable [amd64])\n"
     "Inst gtest-x (1.12.1-0.2 Debian:12.8/stable [amd64])\n",
     1, false, true, {"downgrade libtiff6 4.5.0-6+deb12u1 -> 4.5.0-6"}},
    {"APlanAptCannotMakeInstallsNothing",
     "Some packages could not be installed.\n"
     "The following packages have unmet dependencies:\n"
     " gtest-x : Depends: libgtest-x (= 1.12.1-0.2) but it is not going to be installed\n",
     1, false, false, {"apt cannot install: gtest-x ninja-x", "unmet dependencies"}},
};

void PrintTo(const PlanCase &c, std::ostream *os) { *os << c.name; }

class InstallMissingPlans : public InstallMissing, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(InstallMissingPlans, DecisionHoldsAgainstTheRecordedPlan) {
    const PlanCase &c = GetParam();
    plan(c.plan, std::string(c.name) == "APlanAptCannotMakeInstallsNothing" ? 100 : 0);
    Outcome r = run({"cmake", "gtest-x", "ninja-x"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The plan is simulated for the missing packages only (cmake is installed).
    EXPECT_NE(r.calls.find("apt-get -s install --no-install-recommends gtest-x ninja-x\n"), std::string::npos)
        << r.calls;
    const bool installed = r.calls.find(std::string(kInstall) + " gtest-x ninja-x\n") != std::string::npos;
    EXPECT_EQ(installed, c.installs) << r.calls;
    size_t installs = 0;
    for (size_t at = r.calls.find("apt-get install"); at != std::string::npos;
         at = r.calls.find("apt-get install", at + 1))
        ++installs;
    EXPECT_EQ(installs, c.installs ? 1u : 0u) << "one install, and only the planned one\n" << r.calls;
    const std::string &told = c.status == 0 ? r.out : r.err;
    for (const auto &t : c.told) {
        EXPECT_NE(told.find(t), std::string::npos) << t << "\nstdout:\n" << r.out << "stderr:\n" << r.err;
    }
    // The upgrades are printed (before apt installs anything), and only then.
    if (c.status == 0) {
        EXPECT_EQ(r.out.find("upgrades, as apt needs") != std::string::npos, !c.told.empty()) << r.out;
    }
    if (c.refused) {
        EXPECT_NE(r.err.find("nothing installed"), std::string::npos) << r.err;
    }
    expectNoWideChange(r);
}

INSTANTIATE_TEST_SUITE_P(Plans, InstallMissingPlans, ::testing::ValuesIn(kPlans),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstallMissing, NothingMissingAsksAptNothing) {
    Outcome r = run({"cmake"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.calls.find("apt-get"), std::string::npos) << r.calls;
}

TEST_F(InstallMissing, NotRootNamesTheMissingAndInstallsNothing) {
    ASSERT_TRUE(tt::writeFile(dir_ + "/uid", "1000\n"));
    Outcome r = run({"cmake", "gtest-x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing packages: gtest-x (run as root"), std::string::npos) << r.err;
    EXPECT_EQ(r.calls.find("apt-get"), std::string::npos) << r.calls;
}

} // namespace
