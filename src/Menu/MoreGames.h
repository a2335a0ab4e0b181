#pragma once

#include "Menu/Bound.h"
#include "Menu/SlideIn.h"
#include "dorvik/Array.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	// The partner's games: a click shows a game's title and description, play opens the partner's page.
	class MoreGames : public Bound<vantor::menu::Base>
	{
	public:
		// The partner's more-games server.
		static const dstr serverUrl;
		// When the configuration names no partner.
		static const dstr defaultPartner;

		explicit MoreGames(vantor::Context* owner);
		~MoreGames() override;

		darray<dstr> gameIds;
		dstr selectedGameId;

		// The partner's language code: a bare code gets its country (en-US, sv-SE, de-DE).
		static dstr makeLanguageCode(const dstr& localization);
		// Every character but letters, digits and "-._~" as %XX.
		static dstr percentEncode(const dstr& value);
		// The redirect page for the game, language and partner.
		static dstr makeRedirectUrl(const dstr& gameId, const dstr& localization, const dstr& partner, const dversion& version);

		bool refresh() override;
		void show() override;
		vessaui::Object* createDataset() override;

	protected:
		// Where the dataset places the two rows of games: their closed-up positions.
		float topHome = 0.0f;
		float bottomHome = 0.0f;

		void _registerButtons() override;
		bool _selectGame(vessaui::Object* object);
		bool _openRedirect();
		OLVENA_SLIDE_IN_HOOKS
	};
} // namespace Menu
