// The start-up queue's two analytics SDK steps: each starts its SDK through its feature and completes when that
// SDK's start has ended, so the analytics feature of the last pass finds the outcome settled.
// Rule: a missing feature fails the step with "Can't find feature " and the type's name.
#pragma once

#include <string>

#include "App/Shell/StartupTasks.h"

class IAppFeatureProvider;

class InitCloudSdkTask : public StartupTask {
public:
    explicit InitCloudSdkTask(IAppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitCloudSdkTask"; }
    void Work() override;

private:
    IAppFeatureProvider* features = nullptr;
};

class InitSocialSdkTask : public StartupTask {
public:
    explicit InitSocialSdkTask(IAppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitSocialSdkTask"; }
    void Work() override;

private:
    IAppFeatureProvider* features = nullptr;
};
