/*
 * Looks up controls of the main form by object name and checks what each one tells assistive
 * technology through Qt's accessibility interface.
 */
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>

#include "MainFormFixture.h"

namespace {

struct AccessibleRow {
    const char* control;
    const char* name;
    // A screen reader's user learns from the description what the control is for.
    const char* descriptionMentions;
};

const std::vector<AccessibleRow> AccessibleRows{
    {"BackgroundBlackPanel", "Experiment screen", "left mouse button"},
    {"LeftButtonRoundImage", "Left virtual mouse button", "left mouse button"},
    {"RightButtonRoundImage", "Right virtual mouse button", "right mouse button"},
    {"StimulurSLHColorPicker", "Stimulus color", "arrow keys"},
};

TEST_F(MainFormTest, ExperimentScreenVirtualButtonsAndColorPickerAreNamedAndDescribed) {
    CreateForm();
    for (const AccessibleRow& row : AccessibleRows) {
        SCOPED_TRACE(row.control);
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(Control(row.control));
        // A null interface ends the whole test, so the rows after it go unchecked; a wrong name or
        // description only records a failure and the loop goes on.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), row.name);
        const QString description = accessible->text(QAccessible::Description);
        // Only a case-sensitive fragment is required, which leaves the rest of the description
        // free to be reworded.
        EXPECT_TRUE(description.contains(QLatin1String(row.descriptionMentions)))
            << description.toStdString();
    }
}

} // namespace
