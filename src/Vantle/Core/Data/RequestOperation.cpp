/*
 * Stamps, copies and prints the message records, and completes a pending request. The public
 * completing calls all end in CompleteAsIs, which stores the response, runs the callback and then
 * empties the operation. CompleteOk and Fail build their response from the request, while Complete
 * stamps the request's identity onto the caller's response.
 */
#include "Vantle/Core/Data/RequestOperation.h"

#include <fmt/format.h>

#include <stdexcept>

#include "Engine/Core/Clock.h"
#include "Vantle/Core/DebugUtils.h"

namespace {

int64_t LocalTicks() { return Clock::UtcTicks() + Clock::LocalOffsetTicks(); }

}  // namespace

VantleEvent::VantleEvent() : ts(LocalTicks()) {}

std::shared_ptr<VantleEvent> VantleEvent::MakeClone() const {
    auto copy = std::make_shared<VantleEvent>();
    // Overwrites the timestamp that the constructor has just taken, so a clone keeps the creation
    // time of its source.
    CopyPropertiesTo(*copy);
    return copy;
}

void VantleEvent::CopyPropertiesTo(VantleEvent& target) const {
    target.eventType = eventType;
    target.roomId = roomId;
    target.ts = ts;
}

std::string VantleEvent::ToString() const {
    // typeid on a polymorphic object gives the dynamic type, so a derived event prints its own
    // name without overriding this.
    return fmt::format("[{} eventType={}, roomId={}]", DebugUtils::ShortTypeName(typeid(*this)), eventType, roomId);
}

VantleRequest::VantleRequest() : ts(LocalTicks()) {}

std::shared_ptr<VantleRequest> VantleRequest::MakeClone() const {
    auto copy = std::make_shared<VantleRequest>();
    CopyPropertiesTo(*copy);
    return copy;
}

void VantleRequest::CopyPropertiesTo(VantleRequest& target) const {
    target.opCode = opCode;
    target.roomId = roomId;
    target.requestId = requestId;
    target.ts = ts;
}

std::string VantleRequest::ToString() const {
    return fmt::format("[{} opCode={}, roomId={}, requestId={}]", DebugUtils::ShortTypeName(typeid(*this)), opCode,
                       roomId, requestId);
}

VantleResponse::VantleResponse() : ts(LocalTicks()) {}

std::shared_ptr<VantleResponse> VantleResponse::MakeClone() const {
    auto copy = std::make_shared<VantleResponse>();
    CopyPropertiesTo(*copy);
    return copy;
}

void VantleResponse::CopyPropertiesTo(VantleResponse& target) const {
    target.opCode = opCode;
    target.roomId = roomId;
    target.requestId = requestId;
    target.ts = ts;
    target.returnCode = returnCode;
    target.debugMessage = debugMessage;
}

std::string VantleResponse::ToString() const {
    return fmt::format("[{} opCode={}, roomId={}, requestId={}, returnCode={}, debugMessage={}]",
                       DebugUtils::ShortTypeName(typeid(*this)), opCode, roomId, requestId, returnCode, debugMessage);
}

void RequestOperation::CompleteAsIs(std::shared_ptr<VantleResponse> completed) {
    // Stored before the callback runs, because Success() reads it there.
    response = std::move(completed);
    // Copied first: the callback may drop or replace this operation's callback.
    if (auto call = callback) call(*this);
    // Clears the response too, so a callback that needs it later must keep its own shared_ptr.
    // With the request gone, a later Complete, CompleteOk or Fail throws.
    Dispose();
}

std::shared_ptr<VantleResponse> RequestOperation::ResponseToRequest() {
    if (!request) throw std::logic_error("a request operation without a request cannot be completed");
    auto made = std::make_shared<VantleResponse>();
    // These three fields tie the response to its request; returnCode keeps its default 0, which is
    // what makes CompleteOk a success.
    made->opCode = request->opCode;
    made->requestId = request->requestId;
    made->roomId = request->roomId;
    return made;
}

void RequestOperation::Complete(std::shared_ptr<VantleResponse> completed) {
    if (!request) throw std::logic_error("a request operation without a request cannot be completed");
    // Writes into the caller's own object, which must not be null; its returnCode and debugMessage
    // stay as the caller set them.
    completed->opCode = request->opCode;
    completed->requestId = request->requestId;
    completed->roomId = request->roomId;
    CompleteAsIs(std::move(completed));
}

void RequestOperation::CompleteOk() { CompleteAsIs(ResponseToRequest()); }

void RequestOperation::Fail(int16_t errCode, std::string message) {
    auto failed = ResponseToRequest();
    // Success() looks at this code alone, so an errCode of 0 would read as a success whatever the
    // message says.
    failed->returnCode = errCode;
    failed->debugMessage = std::move(message);
    CompleteAsIs(std::move(failed));
}

void RequestOperation::Dispose() {
    request.reset();
    response.reset();
    callback = nullptr;
}
