// Fills the framework's parser registry for the application: geometry and colour values, the user's progress
// record and its sections, pending rewards, and the reward and requirement records in their save dialect.
// Rule: call RegisterClasses once before any save or content is read; later calls do nothing.
#pragma once

namespace JsonParserRegister {

void RegisterClasses();

}  // namespace JsonParserRegister
