// VariableAccess on the embedded server: values keep their types, faults raise the server's
// failures, and the library's registry hands out the embedded server by default.
#include "outside/components.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "server_fixture.h"

#include <gtest/gtest.h>

namespace {

using VariableAccessTest = ServerTest;

// One variable takes every value in turn, so each write must also replace the type the previous
// one left. The array comes last and is what the checks after the loop expect to find.
TEST_F(VariableAccessTest, ValuesRoundTripWithTheirTypes) {
    auto access = makeEmbeddedVariableAccess();
    const Variant values[] = {Variant(int16_t(-3)), Variant(int32_t(70000)), Variant(1.5f), Variant(2.25),
                              Variant(uint8_t(200)), Variant(true), Variant(QStringLiteral("Märklin 1")),
                              Variant::null(), Variant(), Variant(VariantArray::ofValues({1, "a"}))};
    for (const Variant& v : values) {
        SCOPED_TRACE(v.typeName().toStdString());
        // The write gets a copy, which leaves `v` untouched for the comparisons below.
        Variant sent = v;
        access->WriteVariable(ProcessVariable::bdeManuellerStillstand(), sent);
        const Variant back = access->ReadVariable(ProcessVariable::bdeManuellerStillstand());
        // The kind is checked separately from the value, so a number that came back equal but in
        // another type would still fail.
        EXPECT_EQ(back.kind(), v.kind());
        EXPECT_EQ(back, v);
    }
    // Another object sees the same server, and so does the host.
    EXPECT_EQ(makeEmbeddedVariableAccess()->ReadVariable(ProcessVariable::bdeManuellerStillstand()),
              Variant(VariantArray::ofValues({1, "a"})));
    // `server` is the fixture's reference to the embedded server, so this looks at the store
    // directly and not through an access object.
    EXPECT_TRUE(server.hasVariable(ProcessVariable::bdeManuellerStillstand()));
}

// The helpers are compared with literal strings first, because a wrong spelling used for both
// writing and reading would otherwise go unnoticed.
TEST_F(VariableAccessTest, NamesAreExactAndCaseMatters) {
    EXPECT_EQ(ProcessVariable::maschinenbez(1), QStringLiteral("parameter<.maschinenbez_1>"));
    EXPECT_EQ(ProcessVariable::manualDowntimeTimer(QStringLiteral("M2")),
              QStringLiteral("Ch1.M2_T_zyk_fehler<.mM2_md_timer>"));
    server.setVariable(ProcessVariable::passwort(), int16_t(3));
    auto access = makeEmbeddedVariableAccess();
    EXPECT_EQ(access->ReadVariable(QStringLiteral("Ch-1.intern<.passwort>")).toInteger(), 3);
    // Only the first letter differs from the name that was just read successfully, so the failure
    // can come from nothing but case.
    EXPECT_EQ(failureOf([&] { access->ReadVariable(QStringLiteral("ch-1.intern<.passwort>")); }).number(),
              ServerError::unknownVariable);
}

TEST_F(VariableAccessTest, WritesAreReportedToTheHostWatcher) {
    QStringList seen;
    // The watcher is expected to have run by the time WriteVariable returns, as no event loop runs
    // before `seen` is checked.
    server.variableWritten = [&](const QString& name, const Variant& value) {
        seen << name + u'=' + value.toString();
    };
    Variant name = QStringLiteral("Tessaro");
    makeEmbeddedVariableAccess()->WriteVariable(ProcessVariable::ocxName(), name);
    server.setVariable(ProcessVariable::passwort(), int16_t(1));  // the host's own change: not watched
    EXPECT_EQ(seen, QStringList{QStringLiteral("Ch-1.intern<.ocxname>=Tessaro")});
}

// Faults are set for one name and one direction: `a` refuses reads and `b` refuses writes. Both
// variables exist beforehand, so those failures cannot be mistaken for an unknown variable.
TEST_F(VariableAccessTest, EachFaultRaisesANumberedFailure) {
    auto access = makeEmbeddedVariableAccess();
    server.setVariable(QStringLiteral("a"), int16_t(1));
    server.setVariable(QStringLiteral("b"), int16_t(2));
    server.failRead(QStringLiteral("a"));
    server.failWrite(QStringLiteral("b"));
    // 5 differs from both stored values, so a later read shows whether a write took effect.
    Variant v = int16_t(5);

    // The calls are stored unexecuted, so that each one runs inside failureOf in the loop and its
    // failure can be compared with the row's number and text.
    const struct {
        const char* what;
        std::function<void()> call;
        int32_t number;
        const char* text;
    } cases[] = {
        {"unknown", [&] { access->ReadVariable(QStringLiteral("nothing")); }, ServerError::unknownVariable, "'nothing' is not defined"},
        {"read", [&] { access->ReadVariable(QStringLiteral("a")); }, ServerError::readFailed, "'a' cannot be read"},
        {"write", [&] { access->WriteVariable(QStringLiteral("b"), v); }, ServerError::writeFailed, "'b' cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Failure f = failureOf(c.call);
        EXPECT_EQ(f.number(), c.number);
        EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.text))) << f.description().toStdString();
        EXPECT_EQ(f.source(), QStringLiteral("ProcessDataServer"));
    }
    // A variable failing one way still works the other way, and the refused write kept the value.
    access->WriteVariable(QStringLiteral("a"), v);
    // `b` still holds 2 and not the 5 that was refused.
    EXPECT_EQ(access->ReadVariable(QStringLiteral("b")), Variant(int16_t(2)));

    server.clearFaults();
    // Reading 5 and not the initial 1 proves that the write to `a` went through while its reads
    // were still failing.
    EXPECT_EQ(access->ReadVariable(QStringLiteral("a")), Variant(int16_t(5)));
}

TEST_F(VariableAccessTest, AnUnavailableServerRefusesCallsAndCreation) {
    // The access object is made while the server is available, because making one fails later on.
    // This way the calls on an existing object and the creation of a new one are tested
    // separately.
    auto access = makeEmbeddedVariableAccess();
    server.setVariable(QStringLiteral("a"), int16_t(1));
    server.setUnavailable(true);
    Variant v = int16_t(2);
    EXPECT_EQ(failureOf([&] { access->ReadVariable(QStringLiteral("a")); }).number(), ServerError::unavailable);
    EXPECT_EQ(failureOf([&] { access->WriteVariable(QStringLiteral("a"), v); }).number(), ServerError::unavailable);
    EXPECT_EQ(failureOf([] { makeEmbeddedVariableAccess(); }).number(), ServerError::unavailable);
    EXPECT_EQ(failureOf([] { makeEmbeddedDataLink(); }).number(), ServerError::unavailable);
    server.setUnavailable(false);
    // The object made before the outage works again without being recreated, and the value is
    // still 1, so the refused write of 2 left no trace.
    EXPECT_EQ(access->ReadVariable(QStringLiteral("a")), Variant(int16_t(1)));
}

TEST_F(VariableAccessTest, TheRegistryDefaultIsTheEmbeddedServer) {
    // Starting from the defaults keeps the test independent of components that were registered
    // earlier in the process; the same call at the end leaves them restored for whatever runs
    // next.
    restoreDefaultComponents();
    server.setVariable(ProcessVariable::aufloesung(), int16_t(1024));
    // The value was set on the embedded server itself, so reading 1024 through the registry shows
    // that both reach the same store.
    EXPECT_EQ(sharedVariableAccess().ReadVariable(ProcessVariable::aufloesung()).toInteger(), 1024);
    auto link = componentFactories().dataLink();
    ASSERT_NE(link, nullptr);
    restoreDefaultComponents();
}

}  // namespace
