// The tests' view of the notebook feature: its stored record, its view of the world and its window.
// Rule: reads only; the feature keeps no getter of these for the tests.
#pragma once

#include "App/Notebook/NotebookFeature.h"

struct NotebookFeatureProbe {
    // The stored progress record; null before the feature loads.
    static const NotebookProgressData* Progress(const NotebookFeature& f) { return f.progress.get(); }
    // The world view of the last reconcile; null before the first.
    static const QuestWorldSnapshot* World(const NotebookFeature& f) { return f.world.get(); }
    // The notebook window; null where its template is missing.
    static NotebookWindow* Window(const NotebookFeature& f) { return f.popup.Get(); }
};
