#pragma once

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/Mutex.h"
#include "dorvik/String.h"
#include "trofel/Store.h"

namespace trofel
{
	class Achievement;
	class Delegate;

	// Keeps the achievement progress of every profile, asks the delegate for new progress, and
	// loads and saves the store. This base manager stores profiles but has no online service and
	// no native GUI; a platform manager would extend it. Main thread only, except the queue of
	// online results (_addOnlineResult), which any thread may fill.
	class Manager
	{
	public:
		// What an online service reports back; update hands it to the delegate on the main thread.
		struct OnlineResult
		{
			class Type : public dorvik::Enumeration
			{
				DORVIK_ENUMERATION_CLASS(Type);

			public:
				static const Type Connected;
				static const Type Disconnected;
				static const Type ConnectionFailed;
				static const Type Received;
				static const Type ReceiveFailed;
				static const Type Sent;
				static const Type SendFailed;
			};

			Type type;
			// Received progress per id.
			dmap<dstr, float> achievements;
			// The id a send result refers to.
			dstr achievementName;
			// The error text of a failed operation.
			dstr message;
		};

		Manager(const dstr& path, Delegate* delegate);
		// Saves first.
		virtual ~Manager();
		Manager(const Manager&) = delete;
		Manager& operator=(const Manager&) = delete;

		virtual bool isConnected() const;
		// Reserved capability queries: false here, nothing asks them yet.
		virtual bool hasReservedCapability1() const;
		virtual bool hasReservedCapability2() const;
		virtual bool hasProfileSupport() const;
		virtual bool hasOnlineSupport() const;
		// Sets every progress of the selected profile back to 0, then saves.
		virtual void resetAchievements();
		virtual bool showNativeGui();
		virtual bool connect();
		// Replaces every profile with those of the store; afterwards no profile is selected.
		virtual bool load();
		virtual bool save();
		// Hands the online results queued since the last call to the delegate.
		virtual void update(float timeDelta);

	protected:
		// Called when the store is loaded while connected.
		virtual void _onOnlineReady();

	public:
		virtual bool send();

		const dstr& getName() const { return this->name; }
		const dstr& getPath() const { return this->path; }
		bool isLoaded() const { return this->loaded; }
		bool isAllowDecrease() const { return this->allowDecrease; }
		void setAllowDecrease(bool value) { this->allowDecrease = value; }
		bool isIgnoreReceivedProgress() const { return this->ignoreReceivedProgress; }
		void setIgnoreReceivedProgress(bool value) { this->ignoreReceivedProgress = value; }
		const darray<dstr>& getRegisteredIds() const { return this->registeredIds; }
		const dstr& getSelectedProfile() const { return this->selectedProfile; }
		const dmap<dstr, dstr>& getTranslationIds() const { return this->translationIds; }

		// Only once: a second registration is refused.
		bool registerAchievements(const darray<dstr>& ids);
		void setTranslationIds(const dmap<dstr, dstr>& map);
		darray<dstr> getProfileNames() const;
		bool hasProfile(const dstr& name) const;
		bool createProfile(const dstr& name);
		bool selectProfile(const dstr& name);
		// When the selected profile goes, preferredNext is selected if it exists, else the first name left.
		bool deleteProfile(const dstr& name, const dstr& preferredNext);

		// Records of the selected profile; null or empty (with an error line) when there is none.
		Achievement* getAchievement(const dstr& id);
		darray<Achievement*> getAchievements();
		darray<Achievement*> getChangedAchievements();
		// Asks the delegate and keeps the new progress; the record when it moved by at least 0.0001, else null.
		Achievement* updateAchievement(const dstr& id);
		// The records whose progress moved by at least 0.0001.
		darray<Achievement*> updateAllAchievements();

		// Set before the store is written: another copy of the game may write the folder, the store is
		// never written in this run.
		bool writesRefused = false;

	protected:
		dstr name = "Default Achievement System";
		bool loaded = false;
		bool allowDecrease = false;
		bool ignoreReceivedProgress = true;
		bool connected = false;
		dstr path;
		Delegate* delegate = nullptr;
		darray<dstr> registeredIds;
		// Owns the records.
		ProfileMap profiles;
		dstr selectedProfile;
		dmap<dstr, dstr> translationIds;
		// Records of the selected profile only: emptied on every selection and on clearing.
		darray<Achievement*> pendingSend;
		// Guards onlineResults alone.
		dorvik::Mutex mutex;
		darray<OnlineResult> onlineResults;
		// The store file could not be read nor moved aside: it is never written over in this run.
		bool storeLocked = false;

		// Any thread: queues a result for the next update.
		void _addOnlineResult(const OnlineResult& result);
		void _selectProfile(const dstr& name);
		void _setupGenericProfile();
		void _clear();
		dstr _folder() const;
		dstr _storeFilename() const;
		// The store's profiles: the older folder layout when present, else the store file.
		void _readStore();
		void _readLegacyFolder(const dstr& folder);
		void _readStoreFile(const dstr& filename);
		bool _writeStore();
		void _applyProgress(Achievement* record, float value);
		void _queueForSending(Achievement* record);
	};
} // namespace trofel
