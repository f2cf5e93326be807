// SPDX-License-Identifier: GPL-3.0-or-later
// Work in a helper process: its answer, or a message for a crash or a hang, and the caller lives on.
#include "molecule/Isolated.h"
#include "molecule/Molecule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

TEST(Isolated, AnswersComeBackWhole) {
    const std::string big(3 << 20, 'x');  // beyond any pipe's buffer
    const IsolatedResult result = RunIsolated([&] { return big; }, 10000);
    EXPECT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.bytes, big);
}

TEST(Isolated, ACrashOrAHangCostsTheAnswerOnly) {
    const IsolatedResult aborted = RunIsolated([]() -> std::string { std::abort(); }, 10000);
    EXPECT_FALSE(aborted.ok);
    EXPECT_EQ(aborted.problem, "it crashed");
    const IsolatedResult killed = RunIsolated([]() -> std::string {
        std::raise(SIGSEGV);
        return "never";
    }, 10000);
    EXPECT_FALSE(killed.ok);
    EXPECT_EQ(killed.problem, "it crashed");

    const auto start = std::chrono::steady_clock::now();
    const IsolatedResult hung = RunIsolated([]() -> std::string {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return "late";
    }, 1000);
    EXPECT_FALSE(hung.ok);
    EXPECT_EQ(hung.problem, "it took longer than 1 s");
    EXPECT_TRUE(hung.bytes.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Texts on which the InChI library itself crashes (found by fuzzing): a message, no crash.
TEST(Isolated, TextsThatCrashTheInChILibraryGiveAMessage) {
    for (const char* text : {"InChI=1S/C4H4N2O2/c9/h1-2H,(H2,5,6,7,8)", "InChI=1S/C4H4N2O2/c7603"}) {
        SCOPED_TRACE(text);
        const Molecule molecule = ReadMolecule(QString::fromLatin1(text));
        EXPECT_EQ(molecule.problem, QStringLiteral("Not a valid InChI: the InChI library failed on it (it crashed)"));
    }
}

}  // namespace
