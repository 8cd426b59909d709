#pragma once
// Stand-ins for the peers that a person would be: the message box and the error display.
// Install them with a Recorders object; it restores the library's defaults when it ends.
#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct RecordedReport {
    double number;
    QString description;
    QString source;
    QString procedure;
    bool first;
};

struct ReportLog {
    std::vector<RecordedReport> reports;
    int displaysCreated = 0;
    int closeCalls = 0;
    QStringList procedures() const {
        QStringList names;
        for (const auto& r : reports) names << r.procedure;
        return names;
    }
};

class RecordingErrorDisplay : public ErrorDisplay {
public:
    explicit RecordingErrorDisplay(std::shared_ptr<ReportLog> log) : log_(std::move(log)) {}
    void ErrMessage(double& n, QString& d, QString& s, QString& p, bool first) override {
        log_->reports.push_back({n, d, s, p, first});
    }
    void CloseMe() override { ++log_->closeCalls; }

private:
    std::shared_ptr<ReportLog> log_;
};

// Installs the recorders for the lifetime of the object and resets the error display state.
class Recorders {
public:
    Recorders()
        : log(std::make_shared<ReportLog>()), boxes(std::make_shared<QStringList>()),
          questions(std::make_shared<QStringList>()), answer(std::make_shared<bool>(true)) {
        errorReportingState().FehlerAnzeige.reset();
        errorReportingState().FehlerZaehler = 0;
        auto& f = componentFactories();
        auto l = log;
        f.errorDisplay = [l] {
            ++l->displaysCreated;
            return std::make_unique<RecordingErrorDisplay>(l);
        };
        auto b = boxes;
        f.messageBox = [b](const QString& text) { b->append(text); };
        auto q = questions;
        auto a = answer;
        f.questionBox = [q, a](const QString& text, const QString& yes, const QString& no) {
            q->append(text + QStringLiteral(" [") + yes + QStringLiteral("/") + no + QStringLiteral("]"));
            return *a;
        };
    }
    ~Recorders() {
        errorReportingState().FehlerAnzeige.reset();
        errorReportingState().FehlerZaehler = 0;
        restoreDefaultComponents();
    }
    Recorders(const Recorders&) = delete;
    Recorders& operator=(const Recorders&) = delete;

    std::shared_ptr<ReportLog> log;
    std::shared_ptr<QStringList> boxes;  // the texts of the message boxes, in order
    // The questions asked ("text [yes/no]"), in order, and the answer each gets (yes unless a
    // test says otherwise, as an operator who confirms).
    std::shared_ptr<QStringList> questions;
    std::shared_ptr<bool> answer;
};
