// What a generation run needs of the window that shows its progress: a step label, a bar value
// from 0 to 100, and an immediate repaint (the run does not return to the event loop).
#pragma once

#include <QString>

namespace progress {

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    virtual void setMessage(const QString& label) = 0;
    virtual void setValue(float percent) = 0;
    virtual void repaintNow() = 0;

    // The usual sequence: label, then value, then repaint.
    void step(const QString& label, float percent)
    {
        setMessage(label);
        setValue(percent);
        repaintNow();
    }
};

// Shows nothing: for the command-line tool and tests without a window.
class NullProgressReporter : public ProgressReporter {
public:
    void setMessage(const QString&) override {}
    void setValue(float) override {}
    void repaintNow() override {}
};

} // namespace progress
