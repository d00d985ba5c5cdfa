// The data-parallel row loop of the drawing layer: runs body(row) for every row in [0, rows) and
// returns only after all of them ran. Each call of body must touch only its own row.
#pragma once

#include <functional>

// Modes: automatic (the plain loop below the threshold, else worker threads), always the plain
// loop, always the worker threads. The benchmark and the tests compare them.
enum QTKMarkupRowLoopMode
{
    QTKMarkupRowLoopAutomatic = 0,
    QTKMarkupRowLoopPlain = 1,
    QTKMarkupRowLoopParallel = 2
};

// Pixels of work (rows x pixels per row) from which the automatic mode uses worker threads.
extern const long long QTK_MARKUP_PARALLEL_ROW_THRESHOLD;

void QTKMarkupSetRowLoopMode(QTKMarkupRowLoopMode mode);
QTKMarkupRowLoopMode QTKMarkupGetRowLoopMode();

// Every row runs, also when some rows throw; the first exception is rethrown on the calling
// thread after all workers have ended. No exception leaves a worker thread.
void QTKMarkupForEachRow(int rows, int pixelsPerRow, const std::function<void(int)>& body);
