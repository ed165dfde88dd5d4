/*
 * Starts two SDK features asynchronously as steps of the start-up queue. Each Work looks its
 * feature up in the registry and passes a callback that holds the task weakly, so a slow SDK does
 * not keep a dropped task alive.
 */
#include "App/Shell/SdkStartupTasks.h"

#include "App/Analytics/CloudSdkFeature.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "App/Features/AppFeatureProvider.h"

void InitCloudSdkTask::Work() {
    auto* cloud = features->GetAppFeature<CloudSdkFeature>(true);
    std::weak_ptr<TaskBase> self = weak_from_this();
    cloud->InitializeAsync([self] { CompleteIfAlive(self); });
}

void InitCloudSdkTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

void InitSocialSdkTask::Work() {
    auto* social = features->GetAppFeature<SocialSdkFeature>(true);
    std::weak_ptr<TaskBase> self = weak_from_this();
    social->InitializeAsync([self] { CompleteIfAlive(self); });
}

void InitSocialSdkTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}
