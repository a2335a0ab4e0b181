return
{
	function()
		self:moveTo(200, 800)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		self.waiting = false
		if not self.queue:canCustomerEnter(self) then
			self:abortQueue()
			return
		end
		local position, direction = self:occupyQueueFrontPosition()
		self:moveToPosition(position, direction)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		self.waiting = true
	end,

	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.WaitingThinking)
	end,

	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.WaitingForServe)
	end,

	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.Consuming)
	end,
}
