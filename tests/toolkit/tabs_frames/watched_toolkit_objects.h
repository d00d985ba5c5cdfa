// Arms the deleted-object watch for the objects the toolkit makes itself: while a
// WatchToolkitObjects lives, every reference-counted toolkit object (controls, tabs, groups,
// collections and their copies), every bar and manager and every tab-strip button made on any
// thread takes watched memory, so a use after its deletion fails the test that made it, as for an
// object of Watched<T> (see deleted_object_watch.h). Such an object has no type name of its own in
// the report: it is named by the place that made it (module and offset).
//
// Memory handed out while armed goes back to the watch whenever the object is deleted, armed or
// not; everything else goes back to the heap.
#pragma once

namespace deleted_watch
{
class WatchToolkitObjects
{
public:
    WatchToolkitObjects();
    ~WatchToolkitObjects();
    WatchToolkitObjects(const WatchToolkitObjects&) = delete;
    WatchToolkitObjects& operator=(const WatchToolkitObjects&) = delete;
};
} // namespace deleted_watch
