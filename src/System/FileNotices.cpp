/*
 * Collects notices about the player's files and shows them one at a time in the Ok dialog.
 * showFileNotices moves new notices into a static list, then shows the first one once
 * canShowDialog finds a running scene with no visible dialog; the rest wait for later calls.
 */
#include "System/FileNotices.h"

#include "dorvik/Dir.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"

namespace System
{
	namespace
	{
		const dstr dialogName = "menu/dialog/ok";

		darray<ludra::FileNotice>& pending()
		{
			static darray<ludra::FileNotice> notices;
			return notices;
		}

		// The text's own format characters would break the key: a folder name keeps its other characters.
		dstr literalArgument(const dstr& text)
		{
			return "{[-]" + text.replace("{").replace("}").replace("[").replace("]") + "[/-]}";
		}

		bool canShowDialog()
		{
			vantor::SceneManager* scenes = vantor::sceneManager;
			if (scenes == nullptr || scenes->getScene() == nullptr || !scenes->getScene()->running || scenes->getNextScene() != nullptr ||
			    scenes->settingUpScene || scenes->isLoadingThreadRunning() || scenes->getSceneName() == "Scene::Logos")
			{
				return false;
			}
			// A scene that lacks the Ok dialog leaves the notices waiting for one that has it.
			if (scenes->findDialog(dialogName) == nullptr)
			{
				return false;
			}
			for (vantor::menu::Dialog* dialog : scenes->getDialogs())
			{
				if (dialog->isVisible())
				{
					return false;
				}
			}
			return true;
		}
	} // namespace

	dstr fileNoticeTextKey(const ludra::FileNotice& notice)
	{
		dstr folder = dorvik::Dir::baseDir(notice.filename);
		switch (notice.kind)
		{
		case ludra::FileNoticeKind::OlderCopyLoaded:
			return "texts.ProgressOlderCopyLoaded";
		case ludra::FileNoticeKind::KeptAside:
			return "{%f} texts.ProgressKeptAside " + literalArgument(folder);
		case ludra::FileNoticeKind::NotSaved:
			break;
		}
		// NotSaved leaves the switch by its break, so it shares this text with a value that
		// matches no case.
		return "{%f} texts.ProgressNotSaved " + literalArgument(folder);
	}

	void showFileNotices()
	{
		// Taken before the check, so that notices raised while no dialog can open are kept in the
		// list.
		pending().add(ludra::takeFileNotices());
		if (pending().size() == 0 || !canShowDialog())
		{
			return;
		}
		ludra::FileNotice notice = pending().removeFirst();
		vantor::scene::Base* scene = vantor::sceneManager->getScene();
		vantor::sceneManager->showDialog(dialogName, scene, scene, darray<dstr>{fileNoticeTextKey(notice)}, "System:FileNotice");
	}

	void clearFileNotices()
	{
		pending().clear();
	}
} // namespace System
