/*
 * Casts the application instance to the root interface; null stays null.
 */
#include "App/Features/IAppRoot.h"

#include "Vantle/Engine/VantleApplication.h"

IAppRoot* IAppRoot::Running() { return dynamic_cast<IAppRoot*>(VantleApplication::Instance()); }
