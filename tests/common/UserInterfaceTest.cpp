/*
 * Tests the scripted user interface. Questions are answered from queued expectations. An
 * unexpected question or a wrong text is passed to OnFailure and answered with the default button.
 * Every message and dialog is recorded in a transcript.
 */
#include "TestSupport.h"
#include "UserInterface.h"

TEST(ScriptedUserInterfaceTest, AnswersQuestionsAndReportsSurprises)
{
    TScriptedUserInterface ui;
    QStringList failures;
    ui.OnFailure = [&](const QString& text) { failures << text; };

    ui.Expect(TMsgKind::Confirmation, "Delete record ?", TAnswer::No);
    // An error message needs no expectation and is not reported as a failure.
    ui.ShowError("Error in query.");
    EXPECT_EQ(ui.Message(TMsgKind::Confirmation, "Delete record ?", TButtons::YesNo), TAnswer::No);
    EXPECT_TRUE(failures.isEmpty());

    // nobody expected this question: reported, and the default button is taken
    EXPECT_EQ(ui.Message(TMsgKind::Confirmation, "Save ?", TButtons::YesNoCancel), TAnswer::Yes);
    ui.Expect(TMsgKind::Confirmation, "One text", TAnswer::Yes);
    // The queued "One text" answer is used up by this mismatched question, which is why
    // AllConsumed holds at the end.
    ui.Message(TMsgKind::Confirmation, "Another text", TButtons::YesNo);
    EXPECT_EQ(failures.size(), 2);

    ui.ExpectDialog("/tmp/a.fdb");
    EXPECT_EQ(ui.OpenFileName("Open Kalda-VELDA database", "", "*.fdb"), "/tmp/a.fdb");
    // Each entry starts with the kind of message; a dialog is listed under its title.
    EXPECT_EQ(ui.Transcript(), (QStringList{"Error: Error in query.", "Confirmation: Delete record ?",
                                            "Confirmation: Save ?", "Confirmation: Another text",
                                            "Dialog: Open Kalda-VELDA database"}));
    EXPECT_TRUE(ui.AllConsumed());
}
