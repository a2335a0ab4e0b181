#pragma once

#include "vantor/scene/Logos.h"

namespace Scene
{
	// The first scene: the logo images, then the first-profile screen or the title.
	class Logos : public vantor::scene::Logos
	{
	public:
		Logos();
		~Logos() override;

		vantor::scene::Base* recreate() override { return new Logos(); }
		// The dataset's own boxes when it has them: the framework's would clash with their names.
		vessaui::Object* createDataset() override;

	protected:
		bool switchRequested = false;

		dstr _getLogosPath() override;
		void _onLogosFinished() override;
	};
} // namespace Scene
