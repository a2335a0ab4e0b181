"""Writes the serialiser's XML form (".svx") of the pack's definitions, maps and levels.

Every member of a class is written, in the order the class lists its members: the reader warns about a
member that is missing. Objects are numbered in the order their bodies are written (value objects too);
a reference names the number of an object written before it, so an object referred to before its owner
lists it (a path node among the neighbours of another) is written at its first mention.
"""

import struct

STRING, VEC2, FLOAT, INT, BOOL, ENUM, BYTE = "81", "92", "21", "5", "41", "83", "2"
VALUE_OBJECT, OBJECT, ARRAY, MAP = "61", "62", "A1", "C1"


class Obj:
    """An object body: its class name and its members as (name, type, value) in the class's order."""

    def __init__(self, cls, members):
        self.cls = cls
        self.members = members
        self.number = None


class Ref:
    """A member that refers to an object written elsewhere (its body is written here when it was not yet)."""

    def __init__(self, target):
        self.target = target


class Array:
    """An array member: the element type and the elements (values, objects or references)."""

    def __init__(self, sub_type, elements):
        self.sub_type = sub_type
        self.elements = list(elements)


def float_text(value):
    """The shortest text that reads back as the same single-precision float."""
    single = struct.unpack("<f", struct.pack("<f", float(value)))[0]
    if single.is_integer() and abs(single) < 1e9:
        return "%d" % single
    for digits in range(1, 10):
        text = "%.*g" % (digits, single)
        if struct.unpack("<f", struct.pack("<f", float(text)))[0] == single:
            return text
    return "%.9g" % single


def escape(text):
    return str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def scalar_text(sub_type, value):
    if sub_type == FLOAT:
        return float_text(value)
    if sub_type == BOOL:
        return "true" if value else "false"
    if sub_type == VEC2:
        return ",".join(float_text(v) for v in value)
    if sub_type in (INT, ENUM, BYTE):
        return "%d" % value
    return escape(value)


class Writer:
    """Writes members one a line; an object body opens on its member's line and closes before its end."""

    def __init__(self):
        self.parts = []
        self.count = 0

    def body(self, obj):
        self.count += 1
        obj.number = self.count
        self.parts.append('<Object name="%s">\n' % obj.cls)
        for name, sub_type, value in obj.members:
            self.member(name, sub_type, value)
        self.parts.append("</Object>")

    def slot(self, value):
        """An object member or element: null, a reference to an object written before, or a body."""
        if value is None:
            self.parts.append('<Object id="0"/>')
            return
        target = value.target if isinstance(value, Ref) else value
        if target.number is not None:
            self.parts.append('<Object id="%d"/>' % target.number)
        else:
            self.body(target)

    def member(self, name, sub_type, value):
        self.parts.append('  <v name="%s" type="%s"' % (name, sub_type))
        if sub_type in (VALUE_OBJECT, OBJECT):
            self.parts.append(">")
            self.slot(value)
            self.parts.append("</v>\n")
        elif sub_type == ARRAY:
            if not value.elements:
                self.parts.append(' sub_types="%s"/>\n' % value.sub_type)
                return
            self.parts.append(' sub_types="%s">' % value.sub_type)
            for element in value.elements:
                if value.sub_type == OBJECT:
                    self.slot(element)
                else:
                    self.parts.append('<e value="%s"/>' % scalar_text(value.sub_type, element))
            self.parts.append("</v>\n")
        elif sub_type == MAP:
            key_type, value_type = value
            self.parts.append(' sub_types="%s,%s"/>\n' % (key_type, value_type))
        else:
            self.parts.append(' value="%s"/>\n' % scalar_text(sub_type, value))

    def text(self):
        return "".join(self.parts)


def document(root):
    """A file of one root object."""
    writer = Writer()
    writer.parts.append('<Strova version="3.0">\n')
    writer.body(root)
    writer.parts.append("\n</Strova>\n")
    return writer.text()


def container(objects):
    """A file of an array of definitions."""
    writer = Writer()
    writer.parts.append('<Strova version="3.0">\n<Container type="A1" sub_types="62">\n')
    for obj in objects:
        writer.body(obj)
        writer.parts.append("\n")
    writer.parts.append("</Container>\n</Strova>\n")
    return writer.text()
