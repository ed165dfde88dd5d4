// Records of a request-and-response exchange with a room-based peer, and a pending request that is completed once
// through a callback. Nothing here sends anything; a transport fills and reads these records.
// Rule: a completing call runs the callback once and then empties the operation, so the callback reads the
// response (and success, id) while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Vantle/Core/CloneUtils.h"
#include "Vantle/Core/Events/EventMessenger.h"

// A message pushed by the peer; its creation time is the local clock's tick count.
class VantleEvent : public IEvent, public IClonable<VantleEvent> {
public:
    int32_t eventType = 0;
    std::string roomId;
    int64_t ts;

    VantleEvent();
    int32_t EventType() const override { return eventType; }
    std::shared_ptr<VantleEvent> MakeClone() const override;
    // "[VantleEvent eventType=1, roomId=r]".
    virtual std::string ToString() const;

protected:
    virtual void CopyPropertiesTo(VantleEvent& target) const;
};

class VantleRequest : public IClonable<VantleRequest> {
public:
    uint8_t opCode = 0;
    std::string roomId;
    int32_t requestId = 0;
    int64_t ts;

    VantleRequest();
    std::shared_ptr<VantleRequest> MakeClone() const override;
    virtual std::string ToString() const;

protected:
    virtual void CopyPropertiesTo(VantleRequest& target) const;
};

class VantleResponse : public IClonable<VantleResponse> {
public:
    uint8_t opCode = 0;
    std::string roomId;
    int32_t requestId = 0;
    int64_t ts;
    // 0 means success.
    int16_t returnCode = 0;
    std::string debugMessage;

    VantleResponse();
    std::shared_ptr<VantleResponse> MakeClone() const override;
    virtual std::string ToString() const;

protected:
    virtual void CopyPropertiesTo(VantleResponse& target) const;
};

class RequestOperation : public IDisposable {
public:
    using Callback = std::function<void(RequestOperation&)>;

    std::shared_ptr<VantleRequest> request;
    std::shared_ptr<VantleResponse> response;

    RequestOperation(std::shared_ptr<VantleRequest> request, Callback callback)
        : request(std::move(request)), callback(std::move(callback)) {}

    // The request's id, or 0 without a request.
    int32_t Id() const { return request ? request->requestId : 0; }
    // A response is present and its return code is 0.
    bool Success() const { return response && response->returnCode == 0; }

    // Stores the response, calls the callback (when there is one) with the operation, then disposes it.
    void CompleteAsIs(std::shared_ptr<VantleResponse> response);
    // Copies the request's opCode, requestId and roomId into the response first. All three below need a request
    // and throw std::logic_error without one.
    void Complete(std::shared_ptr<VantleResponse> response);
    // A new response with return code 0.
    void CompleteOk();
    void Fail(int16_t errCode, std::string debugMessage);
    // Drops the request, the response and the callback.
    void Dispose() override;

private:
    std::shared_ptr<VantleResponse> ResponseToRequest();

    Callback callback;
};
