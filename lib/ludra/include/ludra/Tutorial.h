#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace ludra
{
	// A tutorial of the game: a name and its steps, loaded by the data manager. Owns its steps.
	class Tutorial : public strova::Serializable
	{
	public:
		// One step of a tutorial; its meaning belongs to the game's tutorial screens and scripts.
		class Step : public strova::Serializable
		{
		public:
			dstr name;
			int32_t type = 0;
			dstr data;
			dstr textKey;
			bool skippable = true;
			bool restoreState = false;

			dstr getClassName() const override { return "ludra::Tutorial::Step"; }
			darray<strova::Variable*> getVariables() override;
		};

		dstr name;
		darray<Step*> steps;

		Tutorial() = default;
		~Tutorial() override;
		Tutorial(const Tutorial&) = delete;
		Tutorial& operator=(const Tutorial&) = delete;

		dstr getClassName() const override { return "ludra::Tutorial"; }
		darray<strova::Variable*> getVariables() override;
	};
} // namespace ludra
