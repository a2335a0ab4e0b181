#pragma once

#include <string_view>

#include "dorvik/String.h"
#include "dorvik/Vector2.h"

// What the dataset file's object and image elements read alike.
namespace vessaui::detail
{
	// The attributes an object element gives its own geometry, name and style with; every other one
	// is a property of the object.
	enum class Own
	{
		None,
		Name,
		Rect,
		Position,
		Size,
		X,
		Y,
		W,
		H,
		Style,
	};

	// By size first: most attribute names differ in length from every one of these.
	inline Own ownAttribute(std::string_view name)
	{
		switch (name.size())
		{
		case 1:
			switch (name[0])
			{
			case 'x':
				return Own::X;
			case 'y':
				return Own::Y;
			case 'w':
				return Own::W;
			case 'h':
				return Own::H;
			default:
				return Own::None;
			}
		case 4:
			return (name == "name" ? Own::Name : name == "rect" ? Own::Rect : name == "size" ? Own::Size : Own::None);
		case 5:
			return (name == "style" ? Own::Style : Own::None);
		case 8:
			return (name == "position" ? Own::Position : Own::None);
		default:
			return Own::None;
		}
	}

	// One of the names in geometryListText, told without a walk of the list: every image of a picture table asks.
	inline bool isGeometryName(std::string_view key)
	{
		const Own own = ownAttribute(key);
		return (own != Own::None && own != Own::Style);
	}

	// A vector attribute's value; a text that is none throws.
	mvec2 readVector(const dstr& text);
} // namespace vessaui::detail
