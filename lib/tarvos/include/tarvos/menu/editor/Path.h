#pragma once

#include "dorvik/Enumeration.h"

namespace tarvos::menu::editor
{
	// The path editor of the map editor; for now only its tool modes.
	class Path
	{
	public:
		class Mode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Mode);

		public:
			static const Mode SelectOnly;
			static const Mode Move;
			static const Mode Path;
		};
	};
} // namespace tarvos::menu::editor
