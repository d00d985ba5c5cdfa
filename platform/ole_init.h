// Start and stop of OLE for the class library's application thread.
#pragma once

#include <windows.h>

// Initialises OLE on the calling thread once per process (later calls return the first answer)
// and arranges for AfxOleTerm to run at process exit.
BOOL AfxOleInit();
// Ends what AfxOleInit started; later calls do nothing. The flag is kept for the familiar
// signature: the class library's own message filter is not part of this layer.
void AfxOleTerm(BOOL justRevoke = FALSE);
// Whether AfxOleInit succeeded and AfxOleTerm has not run yet.
BOOL AfxOleIsInitialized();
