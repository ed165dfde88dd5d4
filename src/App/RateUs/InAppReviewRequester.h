// Runs the store's in-app review flow: request it, then launch it with what the request handed back. Each step
// ends later with an error code; an error is logged as a warning and ends the flow. What the store shows is its
// own business.
// Rule: the routine always ends, whatever the store answers.
#pragma once

#include "Engine/Scene/Routine.h"

namespace InAppReviewRequester {
// A routine to await (it needs an owning component); it ends when the flow was launched or has failed.
Routine RequestReview();
}  // namespace InAppReviewRequester
