// Recording stand-ins of the four analytics SDKs that write every call, in call order, into one shared journal,
// so that a test sees what each SDK received and in which order across them. Installed for the test's life.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Services/AnalyticsSdks.h"

// Append-only list shared by the four fakes. Each fake opens its lines with its own word (cloud,
// metrics, social or attribution), so one list keeps the order across SDKs while Of can still pick
// out a single one.
struct AnalyticsJournal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // The lines that begin with the prefix.
    std::vector<std::string> Of(const std::string& prefix) const {
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test and not a search through the line. Of("cloud ") returns events and user properties
        // alike; an empty prefix returns every line.
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
};

struct FakeCloudSdk : ICloudAnalyticsSdk {
    explicit FakeCloudSdk(AnalyticsJournal& journal) : journal(journal) {}
    AnalyticsJournal& journal;
    CloudDependencyStatus status = CloudDependencyStatus::Available;
    bool holdCheck = false;  // keeps the check running until Finish
    int checks = 0;
    // Holds one callback: while holdCheck is set, a second check replaces the callback of the
    // first.
    std::function<void(CloudDependencyStatus)> pending;

    // Counts the call but writes nothing to the journal. The status is read at the moment of the
    // answer, so a test that holds the check can still change it before calling Finish.
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) override {
        ++checks;
        if (holdCheck)
            pending = std::move(onDone);
        else
            onDone(status);
    }
    void Finish() {
        // The slot is emptied before the call, so a callback that starts another held check can
        // store its own without losing it here. The explicit nullptr is needed because a
        // moved-from std::function has no guaranteed state; with it a second Finish does nothing.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(status);
    }
    void LogEvent(const std::string& name, const std::vector<CloudAnalyticsParameter>& parameters) override {
        std::string text;
        for (const auto& parameter : parameters) {
            if (!text.empty()) text += ",";
            text += parameter.name + "=";
            if (auto* s = std::get_if<std::optional<std::string>>(&parameter.value))
                text += *s ? "'" + **s + "'" : "<none>";
            else if (auto* i = std::get_if<int64_t>(&parameter.value))
                text += std::to_string(*i);
            else
                text += fmt::format("{}d", std::get<double>(parameter.value));
        }
        journal.Add("cloud " + name + " " + text);
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        journal.Add("cloud property " + name + "=" + value);
    }
};

struct FakeMetricsSdk : IMetricsSdk {
    explicit FakeMetricsSdk(AnalyticsJournal& journal) : journal(journal) {}
    AnalyticsJournal& journal;
    // Starts as already active, so a test of activation sets this to false first. activatedWith
    // stays empty until Activate is called, which tells a real call from this default.
    bool activated = true;
    std::optional<MetricsActivationConfig> activatedWith;

    bool IsActivated() const override { return activated; }
    void Activate(const MetricsActivationConfig& config) override {
        activated = true;
        activatedWith = config;
    }
    void ReportEvent(const std::string& name, const std::string& json) override {
        journal.Add("metrics " + name + " " + json);
    }
    void ReportProfileText(const std::string& name, const std::string& value) override {
        journal.Add("metrics profile " + name + "=" + value);
    }
    // The d marks a number: 2.5 is logged here as 2.5d, while ReportProfileText logs the string
    // 2.5 without it.
    void ReportProfileNumber(const std::string& name, double value) override {
        journal.Add(fmt::format("metrics profile {}={}d", name, value));
    }
};

struct FakeSocialSdk : ISocialSdk {
    explicit FakeSocialSdk(AnalyticsJournal& journal) : journal(journal) {}
    AnalyticsJournal& journal;
    bool initialized = true;
    bool answerInit = true;  // calls the completion callback at once
    int activations = 0;
    std::optional<std::string> appId;
    // Filled when answerInit is false. Init then leaves initialized as it was, and the test runs
    // the callback itself.
    std::function<void()> pendingInit;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitialized) override {
        if (!answerInit) {
            pendingInit = std::move(onInitialized);
            return;
        }
        // Set before the callback runs, so code inside it that asks IsInitialized gets true.
        initialized = true;
        onInitialized();
    }
    void ActivateApp() override { ++activations; }
    // The unnamed number is dropped, so the journal does not show whether one was passed.
    void LogAppEvent(const std::string& name, std::optional<double>,
                     const std::optional<std::vector<SocialEventParameter>>& parameters) override {
        // A missing list reads (none), an empty one leaves nothing after the name. For a missing
        // list the loop runs over an empty vector, so no comma follows (none).
        std::string text = parameters ? "" : "(none)";
        for (const auto& parameter : parameters.value_or(std::vector<SocialEventParameter>{})) {
            if (!text.empty()) text += ",";
            text += parameter.name + "=";
            if (auto* s = std::get_if<std::string>(&parameter.value))
                text += "'" + *s + "'";
            else
                text += std::to_string(std::get<int64_t>(parameter.value));
        }
        journal.Add("social " + name + " " + text);
    }
    std::optional<std::string> AppId() const override { return appId; }
};

struct FakeAttributionSdk : IAttributionSdk {
    explicit FakeAttributionSdk(AnalyticsJournal& journal) : journal(journal) {}
    AnalyticsJournal& journal;
    std::optional<AttributionConfig> config;
    std::optional<AttributionInfo> current;

    void Start(const AttributionConfig& started) override {
        config = started;
        journal.Add("attribution start " + started.appToken + " app=" + started.socialAppId);
    }
    // Answers before it returns, with whatever current holds, and leaves no line in the journal.
    void RequestAttribution(std::function<void(const std::optional<AttributionInfo>&)> onAnswer) override {
        onAnswer(current);
    }
    void TrackEvent(const std::string& eventToken) override { journal.Add("attribution event " + eventToken); }
    void TrackAdRevenue(const AttributionAdRevenue& revenue) override {
        journal.Add(fmt::format("attribution revenue {} {}d {} network={} unit={} placement={}", revenue.source,
                                revenue.revenue, revenue.currency, revenue.adNetwork.value_or("<none>"),
                                revenue.adUnit.value_or("<none>"), revenue.placement.value_or("<none>")));
    }
};

// The four fakes, installed as the process-wide SDKs until destroyed.
struct FakeAnalyticsSdks {
    // Declared first because members are built in this order and each fake binds a reference to
    // it. A fake must not be called once this struct is gone, even if a copy of its pointer is
    // still held.
    AnalyticsJournal journal;
    std::shared_ptr<FakeCloudSdk> cloud = std::make_shared<FakeCloudSdk>(journal);
    std::shared_ptr<FakeMetricsSdk> metrics = std::make_shared<FakeMetricsSdk>(journal);
    std::shared_ptr<FakeSocialSdk> social = std::make_shared<FakeSocialSdk>(journal);
    std::shared_ptr<FakeAttributionSdk> attribution = std::make_shared<FakeAttributionSdk>(journal);

    FakeAnalyticsSdks() {
        AnalyticsSdks::SetCloud(cloud);
        AnalyticsSdks::SetMetrics(metrics);
        AnalyticsSdks::SetSocial(social);
        AnalyticsSdks::SetAttribution(attribution);
    }
    // Back to the desktop stand-ins, fresh: an empty slot makes a new one on its next use.
    ~FakeAnalyticsSdks() {
        AnalyticsSdks::SetCloud(nullptr);
        AnalyticsSdks::SetMetrics(nullptr);
        AnalyticsSdks::SetSocial(nullptr);
        AnalyticsSdks::SetAttribution(nullptr);
    }
    // A copy would hold the same fakes, still writing to the first object's journal, and whichever
    // was destroyed first would empty the slots for both.
    FakeAnalyticsSdks(const FakeAnalyticsSdks&) = delete;
    FakeAnalyticsSdks& operator=(const FakeAnalyticsSdks&) = delete;
};
