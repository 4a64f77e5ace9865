#pragma once
// Base of every object that the report libraries create through the class registry.
//
// A library's factory hands out an Object; the caller asks it for the interface it
// expects (a report, a viewer or a designer) without RTTI, because the object comes
// from a library loaded at run time.

namespace report {

class Report;
class Viewer;
class Designer;

class Object {
public:
    virtual ~Object() = default;
    virtual Report* AsReport() { return nullptr; }
    virtual Viewer* AsViewer() { return nullptr; }
    virtual Designer* AsDesigner() { return nullptr; }
};

}  // namespace report
