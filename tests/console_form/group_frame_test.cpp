// The group boxes as they are painted: each frame's top line, found in the box's own offscreen
// rendering, runs through the caption and crosses no control of the form.
#include "tests/console_form/console_fixture.h"

#include <QGroupBox>
#include <QImage>

namespace {

// The first row in which most pixels are not the background: the frame's top line (the
// caption's text covers far less of any row than the line does).
int FrameTopLine(const QImage& image, const QColor& background) {
    for (int y = 0; y < image.height(); ++y) {
        int marked = 0;
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixelColor(x, y) != background;
        if (2 * marked > image.width())
            return y;
    }
    return -1;
}

TEST_F(ConsoleForm, GroupFrameLinesRunThroughTheCaptionAndCrossNoControl) {
    const QList<QGroupBox*> boxes =
        dlg_.window().findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(boxes.size(), 4);
    for (QGroupBox* box : boxes) {
        SCOPED_TRACE(box->title().toStdString());
        const QImage image = box->grab().toImage();
        const int line = FrameTopLine(image, box->palette().color(QPalette::Window));
        ASSERT_GE(line, 0) << "no frame line drawn";
        const int captionHeight = box->fontMetrics().height();
        EXPECT_GT(line, 0) << "above the caption";
        EXPECT_LT(line, captionHeight - 1) << "below the caption's middle";
        const QRect frame = box->geometry();
        const int lineY = frame.top() + line;
        for (QWidget* control : dlg_.window().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QGroupBox*>(control) != nullptr || !control->isVisible())
                continue;
            const QRect r = control->geometry();
            if (r.right() < frame.left() || r.left() > frame.right())
                continue;
            EXPECT_FALSE(r.top() <= lineY && lineY <= r.bottom())
                << control->objectName().toStdString() << " crossed at y " << lineY;
        }
    }
}

} // namespace
